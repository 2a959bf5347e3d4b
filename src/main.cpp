/*
 * Prepares the heap before handing control and the arguments to runTagmill.
 */
#include "shell/application.h"
#include "shell/largepages.h"

int main(int argc, char** argv)
{
    LargePages::prepareHeap();
    return runTagmill(argc, argv);
}
