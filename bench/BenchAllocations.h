// Heap allocations made so far by this process (operator new is counted in EngineBench.cpp).
#pragma once
#include <cstdint>

uint64_t BenchAllocationCount();
