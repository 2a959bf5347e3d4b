#pragma once

// Sets up the application (translations, fonts, windows) and runs it.
int runTagmill(int argc, char** argv);
