// Shared by the program's pages: they run inside the desktop program.
var desktop = true;
