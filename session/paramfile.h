// The parameter file beside a map: everything made for it (route, frame table, frame
// rate, key frames, duration, overlay settings) as sections of text lines, Windows-1252
// with CR LF. One writer and one reader; the reader keeps what it read before a line that
// does not convert, and always leaves a film the timeline can play.
#pragma once
#include "model/project.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The sections, numbered in the order in which the reader compares a line with them.
enum class TParamSection : uint8_t {
  Chemin = 1,
  Photo,
  Ips,
  Cle,
  Police,
  Cptmax,
  Taille,
  Posy,
  Couleur,
  Montre,
  Km,
  Posx,
  Imgmax,
  Coulroute,
  Coulfond,
  Visu,
  Bordok,
  Bordcoul,
  Bordnb,
  Txtautre,
  Ombre,
  Loupe
};

// The line that opens the section: "[CHEMIN]"...
const QString& SectionHeader(TParamSection section);

// What the window must show or do after a file was read.
struct TParamReadReport {
  // Display and magnifier pictures the file names (in a section, or in our block over
  // it) that are not there (no file of that name, or a folder), in file order.
  // A missing display picture stays in the project; a missing magnifier picture is
  // dropped (DropMagnifierPicture).
  QStringList missingPictures;
  // The file switches the magnifier on without a picture it can show (none named, or a
  // missing one): the magnifier stays off.
  bool magnifierWithoutPicture = false;
  // The file held more than the tables keep (route points, frames, key frames, or a
  // longer film): the rest was not stored.
  bool beyondCapacity = false;
  uint32_t sections = 0;  // bit n: section n was present
  // The line that stopped the reading (the conversion error naming it and the file);
  // empty when the whole file was read.
  QString error;

  bool Has(TParamSection s) const { return sections & (1u << unsigned(s)); }
};

// The file's bytes for the project.
QByteArray WriteParamFile(const TProject& project);
// Writes the file through a temporary file renamed over the old one, so a failed save
// leaves the previous file whole. Throws EFileError naming the file.
void SaveParamFile(const TProject& project, const QString& path);

// Reads the bytes of a parameter file into the project, up to a line that does not
// convert (TParamReadReport::error); what was read before it stays. Whatever the file
// holds or lacks, the project ends with key frames from frame 0 to the total frame count
// and a frame table for every frame.
TParamReadReport ReadParamText(const QByteArray& data, TProject& project, const QString& fileName = QString());
// The same for a file; throws EFileError when it cannot be read.
TParamReadReport ReadParamFile(const QString& path, TProject& project);

// A magnifier picture the file names that cannot be had (no such file, or one that does
// not read): its path goes, and the lens with it (magnifierWithoutPicture when it was on).
// A display picture's path stays instead, so that a save writes again what the file names.
void DropMagnifierPicture(TProject& project, TParamReadReport& report);

// The message for TParamReadReport::beyondCapacity.
QString BeyondCapacityMessage(const QString& path, int routeLimit = kRouteLimit);
