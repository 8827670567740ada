// The browser engine under the sanitizers: its own code (not built with them) frees memory with
// a size the sanitizer does not expect, and keeps process-wide state to the end; it also takes
// over the font configuration, leaving the toolkit's first one unfreed (only the engine's test
// binary shows that leak). These are excused in this binary only; our code is checked as
// everywhere.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libQt6WebChannel.so\n"
           "leak:libQt6Quick.so\n"
           "leak:libQt6Qml.so\n"
           "leak:libfontconfig.so\n";
}
