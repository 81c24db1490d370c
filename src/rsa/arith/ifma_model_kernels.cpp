// The IFMA kernel over the scalar model of its intrinsics, as
// kIfmaModelKernels: for test programs on any processor.
#define CALVORN_IFMA_MODEL 1
#define CALVORN_IFMA_KERNELS_NAME kIfmaModelKernels
#include "rsa/arith/ifma_kernels.cpp"
