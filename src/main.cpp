/*
 * Hands the command line to RunApplication, whose result becomes the exit status.
 */
#include "ui/app/Application.h"

int main(int argc, char** argv)
{
    return tilvaro::ui::RunApplication(argc, argv);
}
