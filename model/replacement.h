// Replacing a file safely: the new content goes to a temporary file beside the target and
// is renamed over it only once whole, so a failed write leaves the earlier file as it was
// and no partial file under the target's name. Any export writer can use it.
#pragma once
#include <QString>
#include <cstddef>

class TFileReplacement {
public:
  explicit TFileReplacement(const QString& target);
  ~TFileReplacement();  // removes the temporary file unless committed
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Makes the (empty) file to write into and opens it; 0 or an errno value. A folder in
  // the target's place is refused at once. A device (/dev/null, /dev/full) cannot be
  // replaced: it is written in place.
  int Create();
  // The file to write into, once created: by its name, or through the open descriptor.
  const QString& Path() const { return path; }
  int Descriptor() const { return fd; }
  const QString& Target() const { return target; }
  // The name the file was asked for, as messages give it (a link, not what it points to).
  const QString& Name() const { return name; }
  // Closes the descriptor and puts the written file in the target's place; 0 or an errno
  // value (a failed close counts). Either way nothing is left under the temporary name.
  int Commit();
  // Writes all of data into the created file. Throws EFileError naming the file.
  void Write(const void* data, size_t size);

private:
  void Discard();

  QString name;
  QString target;   // symbolic links resolved: the link stays, its file is replaced
  QString path;
  int fd = -1;
  bool temporary = false;  // path is ours to remove
};

// Writes size bytes as the whole new content of path, through a replacement. Throws
// EFileError ("Impossible d'écrire le fichier <path> : <raison en français>").
void WriteFileReplacing(const QString& path, const void* data, size_t size);

// Lets this process hold at least `count` files open at once (as far as its hard limit
// allows), for work that keeps many replacements pending.
void AllowOpenFiles(int count);
