// Reads every quoted #include under src/, apps/ and tools/ of a source tree and fails on one that
// climbs the layer order (the CLIENT_LAYERS list of the top CMakeLists.txt, lowest first), naming the
// file and line. apps/ and tools/ sit above every layer; src/ never includes them.
//   include_check <source-root> [<file holding CLIENT_LAYERS>]
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadLayers(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  std::smatch m;
  if (!std::regex_search(s, m, std::regex(R"(set\(\s*CLIENT_LAYERS\s+([^)]*)\))"))) return {};
  std::vector<std::string> layers;
  std::istringstream words(m[1].str());
  for (std::string w; words >> w;) layers.push_back(w);
  return layers;
}

// Index of the layer a path under src/ belongs to (the longest matching folder), or -1.
int LayerOf(const std::string& rel, const std::vector<std::string>& layers) {
  int best = -1;
  size_t bestLen = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string& l = layers[i];
    if (rel.size() > l.size() && rel.compare(0, l.size(), l) == 0 && rel[l.size()] == '/' && l.size() > bestLen) {
      best = static_cast<int>(i);
      bestLen = l.size();
    }
  }
  return best;
}

bool IsUnder(const fs::path& p, const fs::path& dir) {
  auto [a, b] = std::mismatch(dir.begin(), dir.end(), p.begin(), p.end());
  return a == dir.end();
}

bool IsCode(const fs::path& p) {
  static const std::vector<std::string> exts = {".h", ".hpp", ".c", ".cc", ".cpp", ".inl"};
  return std::find(exts.begin(), exts.end(), p.extension().string()) != exts.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: include_check <source-root> [<layers file>]\n";
    return 2;
  }
  const fs::path root = fs::weakly_canonical(argv[1]);
  const fs::path layersFile = argc > 2 ? fs::path(argv[2]) : root / "CMakeLists.txt";
  const std::vector<std::string> layers = ReadLayers(layersFile);
  if (layers.empty()) {
    std::cerr << layersFile.string() << ": no CLIENT_LAYERS list\n";
    return 2;
  }
  const fs::path src = root / "src";
  const int top = static_cast<int>(layers.size());  // apps/ and tools/
  const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");

  int faults = 0, files = 0, includes = 0;
  for (const char* area : {"src", "apps", "tools"}) {
    if (!fs::is_directory(root / area)) continue;
    std::vector<fs::path> paths;
    for (const auto& e : fs::recursive_directory_iterator(root / area))
      if (e.is_regular_file() && IsCode(e.path())) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
      ++files;
      const std::string shown = fs::relative(path, root).string();
      const bool inSrc = std::string(area) == "src";
      const int own = inSrc ? LayerOf(fs::relative(path, src).generic_string(), layers) : top;
      if (own < 0) {
        std::cout << shown << ": in no layer of CLIENT_LAYERS\n";
        ++faults;
        continue;
      }
      std::ifstream in(path);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, includeLine)) continue;
        ++includes;
        const std::string name = m[1].str();
        // A name beside the file is found there first; otherwise it is a path under an include root.
        fs::path beside = path.parent_path() / name;
        int target;
        std::string where;
        if (fs::exists(beside)) {
          fs::path real = fs::weakly_canonical(beside);
          if (IsUnder(real, src)) {
            target = LayerOf(fs::relative(real, src).generic_string(), layers);
            where = target >= 0 ? layers[static_cast<size_t>(target)] : "no layer";
          } else {
            target = top;
            where = fs::relative(real, root).string();
            if (!inSrc) continue;  // an app's or tool's own header
          }
        } else {
          target = LayerOf(name, layers);
          if (target < 0) {
            std::cout << shown << ":" << number << ": #include \"" << name << "\" names no layer\n";
            ++faults;
            continue;
          }
          where = layers[static_cast<size_t>(target)];
        }
        if (target > own || target < 0) {
          std::cout << shown << ":" << number << ": #include \"" << name << "\" climbs from "
                    << (inSrc ? layers[static_cast<size_t>(own)] : std::string(area)) << " up to " << where << "\n";
          ++faults;
        }
      }
    }
  }
  std::cout << files << " files, " << includes << " includes, " << faults << " upward\n";
  return faults == 0 ? 0 : 1;
}
