// The program: its application object, started by the class library's entry.
#include "QueltApp.h"

CQueltApp theApp;

int main(int argc, char** argv) { return AfxWinMain(theApp, argc, argv); }
