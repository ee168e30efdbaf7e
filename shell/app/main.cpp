#include "app/lib.h"

int main(int argc, char** argv) { return vq::app::run_application(argc, argv); }
