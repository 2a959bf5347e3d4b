#include "shell/application.h"

int main(int argc, char** argv)
{
    return runTagmill(argc, argv);
}
