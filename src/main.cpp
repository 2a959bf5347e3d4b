#include "data/largepages.h"
#include "shell/application.h"

int main(int argc, char** argv)
{
    LargePages::prepareHeap();
    return runTagmill(argc, argv);
}
