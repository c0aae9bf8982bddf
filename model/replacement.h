// Replacing a file safely: the new content goes to a temporary file beside the target and
// is renamed over it only once whole, so a failed write leaves the earlier file as it was
// and no partial file under the target's name. Any export writer can use it.
//
// Where the file system allows it the temporary file has no name at all until it is
// committed, so a process killed while writing (a full disk of film included) leaves
// nothing behind. Elsewhere (FAT keys, network and FUSE disks) it is a hidden file
// ".~vialu-<16 hex digits>" locked while it is written; the next replacement created in that
// folder removes those no living run holds.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>

// Whether a file already under the target's name is replaced, or kept with the new one
// refused (EEXIST).
enum class TReplace { always, never };

// What a name that is a symbolic link leads to: the file it names, at the end of the chain
// (the user's outputs), or only the entry itself, replaced whatever it is (the program's own
// files in a folder of its own, where a link planted there must not reach anything else).
enum class TLinks { follow, replaceName };

class TFileReplacement {
public:
  explicit TFileReplacement(const QString& target, TReplace mode = TReplace::always, TLinks links = TLinks::follow);
  ~TFileReplacement();  // discards the temporary file unless committed
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Makes the (empty) file to write into and opens it; 0 or an errno value. A folder in
  // the target's place is refused at once, and so is any existing target under `never`.
  // A device (/dev/null, /dev/full) cannot be replaced: it is written in place, and a FIFO
  // no one reads is refused (ENXIO) rather than waited for. Under `replaceName` nothing in
  // place is ever opened: a link, FIFO or device under the name is replaced like a file.
  int Create();
  // The file to write into, once created, by a name this process can open it by again
  // (for an unnamed file, "/proc/self/fd/N"), or through the open descriptor.
  const QString& Path() const { return path; }
  int Descriptor() const { return fd; }
  // The file replaced: symbolic links followed to the end of their chain (under `follow`).
  const QString& Target() const { return target; }
  // The name the file was asked for, as messages give it (a link, not what it points to).
  const QString& Name() const { return name; }
  // Flushes the written file to the disk and puts it in the target's place in one step,
  // then flushes the folder; 0 or an errno value (EEXIST under `never` when the target
  // appeared meanwhile). Either way no temporary file is left.
  int Commit();
  // Flushes what was written to the disk now, so that a later Commit has little left to
  // do; 0 or an errno value.
  int Flush();
  // Writes all of data into the created file. Throws EFileError naming the file.
  void Write(const void* data, size_t size);

  // For tests: makes every replacement created from now on use a named temporary file,
  // as on a file system that cannot make an unnamed one.
  static void ForceNamedTemporaries(bool force);

private:
  enum class TKind { none, unnamed, named, inPlace };
  void Discard();
  int CreateUnnamed();
  int CreateNamed();
  int NameUnnamed(QByteArray& temporaryName);
  int PutInPlace(const QByteArray& temporaryName);

  QString name;
  QString target;
  QByteArray nativeTarget, folder;  // folder: where the target's entry is
  int resolveError = 0;             // from following the links, given by Create
  TReplace mode;
  TLinks links;
  QString path;
  int fd = -1;
  TKind kind = TKind::none;
  bool keepMode = false;  // a replaced file's mode goes to its successor
  unsigned keptMode = 0;
};

// Writes size bytes as the whole new content of path, through a replacement. Throws
// EFileError ("Impossible d'écrire le fichier <path> : <raison en français>").
void WriteFileReplacing(const QString& path, const void* data, size_t size, TReplace mode = TReplace::always,
                        TLinks links = TLinks::follow);

// Lets this process hold at least `count` files open at once (as far as its hard limit
// allows), for work that keeps many replacements pending.
void AllowOpenFiles(int count);
