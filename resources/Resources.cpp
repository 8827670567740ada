// The resource files are compiled in by the build (see CMakeLists.txt); this unit only gives the
// target a source of its own.
namespace quelt_resources {
int Anchor() { return 0; }
}  // namespace quelt_resources
