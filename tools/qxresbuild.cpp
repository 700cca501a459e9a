// Builds a resource database from a manifest:  qxresbuild <manifest> [<output.pdb>]
// Without an output path the file is "<database name>.pdb" in the current folder.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lib/resbuild.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: qxresbuild <manifest> [<output.pdb>]\n");
    return 2;
  }
  const std::string manifest = argv[1];
  std::ifstream in(manifest);
  if (!in) {
    std::fprintf(stderr, "qxresbuild: cannot read %s\n", manifest.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const size_t slash = manifest.rfind('/');
  const std::string baseDir = slash == std::string::npos ? "." : manifest.substr(0, slash);
  QXResDatabaseBuilder database;
  std::string error;
  if (!QXResBuildFromManifest(text.str(), baseDir, database, error)) {
    std::fprintf(stderr, "%s:%s\n", manifest.c_str(), error.c_str());
    return 1;
  }
  const std::string output = argc == 3 ? argv[2] : database.name + ".pdb";
  if (!database.write(output, &error)) {
    std::fprintf(stderr, "qxresbuild: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
