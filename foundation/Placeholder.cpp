// The foundation library's sources are added beside this file.
