/*
 * Hands the command line to run_application; a normal return exits with status 0.
 */
#include "app/lib.h"

int main(int argc, char** argv) {
    vq::app::run_application(argc, argv);
}
