#pragma once

#include <QString>

class QSettings;

// Where the program's database file is. A program folder that holds
// qtv.mdb (a copied folder, a USB stick, the build folder) keeps using it.
// An installed program has no qtv.mdb in its folder but the delivered file
// installed beside it as a template: each user then works on a copy of
// their own in their data folder, made from the template at the first start.
namespace DatabaseLocation
{
enum class Place {
    Given,         // named on the command line
    BesideProgram, // qtv.mdb in the program's folder
    UserFolder,    // the user's copy of the installed template
};

struct Folders {
    QString program;      // the program's own folder
    QString templateFile; // the delivered file as an installed program carries it
    QString user;         // the user's data folder
};

struct Choice {
    Place place = Place::BesideProgram;
    QString file;
};

// The folders of the running program (needs the application object).
Folders standardFolders();

// The file the program works on. A given file is used as it is; it is
// never made.
Choice choose(const QString& givenFile, const Folders& folders);

struct Prepared {
    bool made = false; // the user's file was made from the template just now
    QString error;     // for the user, in Chinese; empty when all went well
};

// Makes the user's file from the template at the first start in the user's
// folder. `memory` keeps which file was made: one missing after that is
// left missing, for the start-up check to report, never made again.
// Changes nothing for any other place.
Prepared prepare(const Choice& choice, const Folders& folders, QSettings& memory);
} // namespace DatabaseLocation
