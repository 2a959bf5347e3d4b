#pragma once

#include <QString>

class PrintQueue;

// Databases for the benchmarks: products as a maker of herbal pieces keeps
// them (炒当归片, czdgp …), the same ones for the same count, and labels in
// the queue.
namespace SampleProducts
{
// Makes the delivered database at `path` with the label field order stored,
// `products` products and `queued` labels.
void makeDatabase(const QString& path, int products, int queued = 0);
// Queues a full sheet of sixteen labels of different herbs through `queue`
// (loaded on the database in use).
void queueFullSheet(PrintQueue& queue);
} // namespace SampleProducts
