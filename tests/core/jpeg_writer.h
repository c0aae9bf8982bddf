// JPEG files written with libjpeg itself, for what Qt's writer does not offer: the chroma
// kept at full resolution (Qt's always halves it both ways), and progressive files of a
// chosen number of scans.
#pragma once
#include <QByteArray>
#include <QImage>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

struct TJpegOptions {
  int quality = 85;
  bool halvedChroma = false;
  // 0: baseline; otherwise progressive in that many scans, 66 to 129.
  int scans = 0;
};

// A progressive script of `scans` scans for a colour picture: the DC of every component,
// the luma one coefficient a scan (the first `refined` of them in two halves of precision,
// refined at the end), each chroma component in one scan.
inline std::vector<jpeg_scan_info> ScanScript(int scans) {
  const int refined = scans - 66;
  std::vector<jpeg_scan_info> script;
  script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
  for (int k = 1; k <= 63; ++k) script.push_back({1, {0, 0, 0, 0}, k, k, 0, k <= refined ? 1 : 0});
  script.push_back({1, {1, 0, 0, 0}, 1, 63, 0, 0});
  script.push_back({1, {2, 0, 0, 0}, 1, 63, 0, 0});
  for (int k = 1; k <= refined; ++k) script.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
  return script;
}

inline QByteArray LibjpegEncoded(const QImage& picture, const TJpegOptions& options) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(rgb.width());
  c.image_height = JDIMENSION(rgb.height());
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, options.quality, TRUE);
  if (!options.halvedChroma)
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  const std::vector<jpeg_scan_info> script = options.scans > 0 ? ScanScript(options.scans)
                                                               : std::vector<jpeg_scan_info>();
  if (!script.empty()) {
    c.scan_info = script.data();
    c.num_scans = int(script.size());
  }
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    auto* row = const_cast<JSAMPLE*>(rgb.constScanLine(int(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}
