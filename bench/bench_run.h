// What the benchmark program gives every benchmark: objects kept until the benchmarks end
// (before the application object), and a scratch folder removed on every way out.
#pragma once
#include <QString>
#include <functional>

// Runs action before the application object ends, last registered first.
void AtBenchEnd(std::function<void()> action);
// Keeps object, a window or what holds one, from one benchmark to the next until they end.
template <class T>
T& UntilBenchEnd(T* object) {
  AtBenchEnd([object] { delete object; });
  return *object;
}
// The run's scratch folder, in memory where the machine has it.
QString BenchScratch();
