// The reasons a message quotes (what the system said, why a picture is refused, which step of
// writing a film failed), each with its entry in the text table: the core puts the French in
// a message's arguments, and a front end says them in its language with the rest of the line.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Pairs an entry of the text table with its French wording. Copying one copies the pointer, not
// the characters, so french must point to text that lasts as long as the list from
// QuotedReasonTexts: a string literal, as below.
struct TReasonText {
  // The entry's number in the text table. It has to stay below kTextCount (1000), since
  // LoadLanguageColumn passes over numbers outside the table.
  int text;
  const char* french;  // UTF-8; %1, %2... where a name or a number goes
};

// The French of a reason, %1, %2... filled from args.
QString Said(const TReasonText& reason, const QStringList& args = {});

// Every reason a message may quote, for the front ends' translation.
const std::vector<TReasonText>& QuotedReasonTexts();

// The reasons of the picture readers.
namespace picture_reason {
// Numbered apart from the rest of this group, which runs from 460 to 479 without a gap.
constexpr TReasonText kReadError{449, "erreur d'entrée-sortie pendant la lecture"};
// A predicate without its subject, like kNotBmp and kNotAFile: the message around it has to name
// the file first.
constexpr TReasonText kNotPicture{460, "n'est pas une image lisible"};
constexpr TReasonText kTruncated{461, "fichier tronqué"};
constexpr TReasonText kTooLarge{462, "image trop grande"};
constexpr TReasonText kDamaged{463, "image endommagée"};
// Said(kFormatNotTaken, {"x"}) gives "format non pris : x".
constexpr TReasonText kFormatNotTaken{464, "format non pris : %1"};
constexpr TReasonText kTooManyScans{465, "trop de passes (%1)"};
constexpr TReasonText kNotBmp{466, "n'est pas une image BMP lisible"};
constexpr TReasonText kPlanes{467, "nombre de plans invalide"};
// film_reason has a kCompression too, with another number and wording: there it names a step, here
// a refusal. Code that uses both namespaces must qualify the name.
constexpr TReasonText kCompression{468, "compression non prise en charge"};
constexpr TReasonText kBitDepth{469, "profondeur de couleur non prise en charge"};
constexpr TReasonText kDimensions{470, "dimensions invalides"};
constexpr TReasonText kDensity{471, "résolution invalide"};
constexpr TReasonText kPalette{472, "palette invalide"};
constexpr TReasonText kHeader{473, "en-tête invalide"};
constexpr TReasonText kMasks{474, "masques de couleur non pris en charge"};
constexpr TReasonText kRleData{475, "données RLE invalides"};
constexpr TReasonText kHeaderNotTaken{476, "en-tête non pris en charge"};
constexpr TReasonText kOutsidePalette{477, "couleur hors de la palette"};
// Says that nothing was found under the name, where kNotAFile says that what is there is not a
// file.
constexpr TReasonText kMissing{478, "fichier introuvable"};
constexpr TReasonText kNotAFile{479, "n'est pas un fichier"};
}  // namespace picture_reason

// The reasons of the film writers, and the step that failed: kStep joins a step and its reason.
namespace film_reason {
constexpr TReasonText kUnexpectedEnd{530, "fin de fichier inattendue"};
constexpr TReasonText kExternalLibrary{531, "erreur dans une bibliothèque externe"};
constexpr TReasonText kEncoderNotFound{532, "encodeur introuvable"};
constexpr TReasonText kMuxerNotFound{533, "format de fichier introuvable"};
constexpr TReasonText kOptionNotFound{534, "option introuvable"};
constexpr TReasonText kInvalidData{535, "données invalides"};
constexpr TReasonText kNotSupported{536, "non pris en charge par ce FFmpeg"};
constexpr TReasonText kFfmpegBug{537, "erreur interne de FFmpeg"};
// Carries the error's number, so it can report a failure that none of the fixed wordings above
// describes.
constexpr TReasonText kFfmpegError{538, "erreur FFmpeg n° %1"};
// Names a step rather than a cause, a form that fits the first place of kStep.
constexpr TReasonText kPrepareContainer{539, "préparation du conteneur"};
constexpr TReasonText kCreateFile{540, "création du fichier"};
constexpr TReasonText kMemory{541, "mémoire"};
constexpr TReasonText kOpenEncoder{542, "ouverture de l'encodeur %1"};
// The option comes first, then what refused it: {"crf", "libx264"} gives "option « crf » inconnue
// de libx264".
constexpr TReasonText kEncoderOptionUnknown{543, "option « %1 » inconnue de %2"};
constexpr TReasonText kCreateStream{544, "création du flux"};
constexpr TReasonText kEncoderParameters{545, "paramètres de l'encodeur"};
constexpr TReasonText kWriteHeader{546, "écriture de l'en-tête"};
constexpr TReasonText kContainerOptionUnknown{547, "option du conteneur inconnue"};
constexpr TReasonText kWorkPicture{548, "image de travail"};
constexpr TReasonText kColourConversion{549, "conversion des couleurs"};
constexpr TReasonText kNoEncoderForFormat{550, "ce FFmpeg n'a pas d'encodeur pour ce format"};
constexpr TReasonText kFrameRate{551, "cadence de %1 images par seconde"};
constexpr TReasonText kCompression{552, "compression"};
constexpr TReasonText kWriteToFile{553, "écriture dans le fichier"};
constexpr TReasonText kPicture{554, "image"};
// Takes four arguments, the size received before the size expected: {"640", "480", "720", "576"}
// gives "image 640 x 480 au lieu de 720 x 576".
constexpr TReasonText kPictureSize{555, "image %1 x %2 au lieu de %3 x %4"};
constexpr TReasonText kCompressFrame{556, "compression de l'image %1"};
constexpr TReasonText kEndCompression{557, "fin de la compression"};
constexpr TReasonText kWriteTrailer{558, "écriture de la fin du fichier"};
constexpr TReasonText kCloseFile{559, "fermeture du fichier"};
// Both places take texts that may be reasons themselves: Said(kStep, {Said(kCreateFile),
// Said(kMemory)}) gives "création du fichier : mémoire". The step goes first, the cause second.
constexpr TReasonText kStep{560, "%1 : %2"};
constexpr TReasonText kAviPrepareFile{561, "Préparation du fichier AVI"};
// Differs from kCreateFile only by its capital, yet has its own number, so the two are separate
// entries in the table. The capital suits a text that opens a message; causes such as
// kAviUnknownFile start in lower case to follow one.
constexpr TReasonText kAviCreateFile{562, "Création du fichier"};
constexpr TReasonText kAviCreateStream{563, "Création du flux"};
constexpr TReasonText kAviUnknownFile{564, "fichier AVI inconnu"};
constexpr TReasonText kAviVideoOnly{565, "seuls les flux vidéo sont pris en charge"};
// The rate is a fraction in two arguments, numerator first: {"30000", "1001"} reads "la cadence
// 30000/1001".
constexpr TReasonText kAviRate{566, "la cadence %1/%2 ne donne pas un film lisible"};
// Width, then height; the text shows the values that made the frame empty.
constexpr TReasonText kAviEmptyFrame{567, "cadre d'image vide (%1 x %2)"};
constexpr TReasonText kAviStreamThere{568, "ce fichier a déjà son flux vidéo"};
constexpr TReasonText kAviCompression{569, "Compression"};
constexpr TReasonText kAviUnknownStream{570, "flux AVI inconnu"};
constexpr TReasonText kAviEncoderNotOffered{571, "l'encodeur « %1 » n'est pas proposé par ce FFmpeg pour un AVI"};
// Needs the encoder's name, the width and the height, in that order; kAviOpenEncoder is the
// wording for when only the name is given.
constexpr TReasonText kAviOpenEncoderSized{572, "Ouverture de l'encodeur « %1 » (%2 x %3)"};
constexpr TReasonText kAviOpenEncoder{573, "Ouverture de l'encodeur « %1 »"};
constexpr TReasonText kAviOptionUnknown{574, "option « %1 » inconnue"};
constexpr TReasonText kAviStreamFormat{575, "Format du flux"};
constexpr TReasonText kAviUnknownCompressed{576, "flux compressé inconnu"};
constexpr TReasonText kAviAlreadySet{577, "déjà défini"};
constexpr TReasonText kAviHeaderBytes{578, "en-tête d'image de %1 octets"};
constexpr TReasonText kAviWriteHeader{579, "Écriture de l'en-tête AVI"};
constexpr TReasonText kAviFormatOptionUnknown{580, "option du format AVI inconnue"};
constexpr TReasonText kAviWriteFrame{581, "Écriture de l'image %1"};
constexpr TReasonText kAviNoFormat{582, "flux sans format"};
// %1 is the number of the image after which the sequence broke, not of the one refused.
constexpr TReasonText kAviOneAtATime{583, "après l'image %1, une image à la fois"};
// The byte count received comes first, the image's size second; swapped, the sentence would still
// read well but say the opposite.
constexpr TReasonText kAviFrameBytes{584, "%1 octets pour une image de %2"};
constexpr TReasonText kAviConvertCompress{585, "conversion et compression"};
// Distinct from kAviWriteFrame, which names the writing of an image without mentioning the file;
// both take the image's number.
constexpr TReasonText kAviWriteFrameToFile{586, "Écriture de l'image %1 dans le fichier"};
constexpr TReasonText kAviWriteEnd{587, "Écriture de la fin du fichier AVI"};
constexpr TReasonText kAviWriteLastFrames{588, "Écriture des dernières images"};
constexpr TReasonText kAviPlaceFile{589, "Mise en place du fichier"};
}  // namespace film_reason
