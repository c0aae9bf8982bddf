// A file written under a temporary name in its own folder and renamed into place once
// complete, so that a failed write leaves nothing half-written under the real name.
#pragma once
#include <QString>

class TOutputFile {
public:
  // Creates the temporary file beside path. Throws EFileError naming path when the
  // folder cannot take it.
  explicit TOutputFile(const QString& path);
  ~TOutputFile();  // removes the temporary file unless committed
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  const QString& Path() const { return path; }
  const QString& TemporaryPath() const { return temporary; }
  // Renames the temporary file to Path(). Without replace an existing file stays as it
  // is and EFileError says so; the check and the rename are one step.
  void Commit(bool replace);

private:
  QString path, temporary;
  bool committed = false;
};

// The message for an output that exists and may not be replaced.
QString OutputExistsMessage(const QString& path);
