#pragma once

#include <QString>

// Databases for the benchmarks: products as a maker of herbal pieces keeps
// them (炒当归片, czdgp …), the same ones for the same count, and labels in
// the queue.
namespace SampleProducts
{
// Makes the delivered database at `path` with the label field order stored,
// `products` products and `queued` labels.
void makeDatabase(const QString& path, int products, int queued = 0);
} // namespace SampleProducts
