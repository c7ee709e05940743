// Built into the program only with TARVEL_SANITIZE; LeakSanitizer asks for it at start-up.
// libdbus, which Qt's desktop integration loads on X11, keeps a buffer it never frees at exit (its
// frames carry no pointers back to Qt, so the Qt side cannot be named); nothing of ours is passed over.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
