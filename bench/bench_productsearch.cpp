// The cost of one keystroke in a product search box: the query run over the
// product table and every matching row read into the grid's model, and (as
// the windows search) the products held in memory searched, for the worst
// texts: empty (every short value) and one character.
#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "data/gridmodel.h"
#include "data/productcatalog.h"
#include "data/productstore.h"
#include "products/pinyin.h"
#include "products/searchtext.h"
#include "sampleproducts.h"
#include "support/sixteencomparisons.h"

#include <QCoreApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// One database per product count, made on first use and kept for the run.
QString databaseOf(int products)
{
    // The static map keeps each directory, and the database in it, until the process exits. The
    // pointers are shared because a QTemporaryDir cannot be copied, as a QMap value must be.
    static QMap<int, std::shared_ptr<QTemporaryDir>> dirs;
    // Indexing inserts a null pointer for a count not yet seen. Holding it by reference lets the
    // assignment below fill the map's own entry, so a later call with the same count skips the
    // making.
    std::shared_ptr<QTemporaryDir>& dir = dirs[products];
    if (!dir) {
        dir = std::make_shared<QTemporaryDir>();
        SampleProducts::makeDatabase(dir->filePath(QStringLiteral("qtv.mdb")), products);
    }
    return dir->filePath(QStringLiteral("qtv.mdb"));
}

// The first index picks the row, 0 for names and 1 for codes, and must suit the field searched.
// The second is the benchmark's text argument, 0 to 2, from one character to the longest.
const QString Texts[][3] = {
    {QStringLiteral("当"), QStringLiteral("当归"), QStringLiteral("蜜炙甘草")},
    {QStringLiteral("d"), QStringLiteral("dg"), QStringLiteral("mzgc")},
};

enum class Rule { Search, SixteenComparisons };

void search(benchmark::State& state, ProductField field, int textsOf, Rule rule = Rule::Search)
{
    const int products = int(state.range(0));
    const QString& text = Texts[textsOf][state.range(1)];
    // The database is made or found before the timed loop, so its cost stays out of the figures.
    Database::setFile(databaseOf(products));
    GridModel grid;
    int rows = 0;
    for (auto _ : state) {
        if (rule == Rule::Search) {
            // Binding is timed together with the query, while the other branch takes its count
            // straight from the rows, without the grid.
            grid.bind(ProductStore::search(field, text));
            rows = grid.recordCount();
        } else {
            rows = runFullRule(sixteenComparisons(field, text))->recordCount();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.SetLabel(text.toStdString());
}

void BM_SearchName(benchmark::State& state)
{
    search(state, ProductField::Name, 0);
}

void BM_SearchCode(benchmark::State& state)
{
    search(state, ProductField::Code, 1);
}

// The products held in memory, searched as the windows search them.
const QString CatalogTexts[][3] = {
    {QString(), QStringLiteral("片"), QStringLiteral("当归")},
    {QString(), QStringLiteral("c"), QStringLiteral("dg")},
};

void catalogSearch(benchmark::State& state, ProductField field, int textsOf)
{
    Database::setFile(databaseOf(int(state.range(0))));
    ProductCatalog catalog;
    // Loading needs the file set above and happens once, untimed: the loop measures the search in
    // memory alone.
    catalog.load();
    const QString& text = CatalogTexts[textsOf][state.range(1)];
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = catalog.search(field, text).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    // An empty text would leave the label blank in the report, so it is spelled out.
    state.SetLabel(text.isEmpty() ? std::string("(empty)") : text.toStdString());
}

void BM_CatalogName(benchmark::State& state)
{
    catalogSearch(state, ProductField::Name, 0);
}

void BM_CatalogCode(benchmark::State& state)
{
    catalogSearch(state, ProductField::Code, 1);
}

void BM_SixteenComparisonsName(benchmark::State& state)
{
    search(state, ProductField::Name, 0, Rule::SixteenComparisons);
}

void BM_SixteenComparisonsCode(benchmark::State& state)
{
    search(state, ProductField::Code, 1, Rule::SixteenComparisons);
}

void sizesAndTexts(benchmark::internal::Benchmark* b)
{
    // Nine pairs for each benchmark: {10000, 2} reaches the functions as range(0) = 10000 products
    // and range(1) = 2, the third text of a row. The text bound must match the rows' length of
    // three.
    for (int products : {1000, 10000, 100000})
        for (int text = 0; text < 3; ++text)
            b->Args({products, text});
    b->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(BM_CatalogName)->Apply(sizesAndTexts);
BENCHMARK(BM_CatalogCode)->Apply(sizesAndTexts);
BENCHMARK(BM_SearchName)->Apply(sizesAndTexts);
BENCHMARK(BM_SearchCode)->Apply(sizesAndTexts);
BENCHMARK(BM_SixteenComparisonsName)->Apply(sizesAndTexts);
BENCHMARK(BM_SixteenComparisonsCode)->Apply(sizesAndTexts);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argc and argv before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
