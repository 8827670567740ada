// Speed of the file and markup layer: an export's million card lines written through the stream
// file, and the XML tree of a web service reply.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "CString.h"
#include "HxmlDocument.h"
#include "StreamFile.h"

namespace {

void BM_StreamFileWriteMillionLines(benchmark::State& state) {
    // mkstemp only reserves a unique path; the descriptor is closed at once and each iteration
    // reopens the path through CStreamFile in "wt" mode, truncating it.
    char tmpl[] = "/tmp/quelt-bench-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    ::close(fd);
    const CString value = "\"value of an item\"";
    std::size_t bytes = 0;
    for (auto _ : state) {
        CStreamFile f;
        f.Open(tmpl, "wt");
        for (int card = 0; card < 1000000; ++card) {
            f << value << "," << value << ",";
            f.WriteInt(card);
            f << "\n";
        }
        f.Close();
        // A fixed per-line figure: the 18-character value twice, two commas, six for the number
        // and two more, 46 bytes a line, so 46,000,000 per iteration.
        bytes += 1000000 * (2 * value.GetLength() + 2 + 6 + 2);
    }
    ::unlink(tmpl);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_StreamFileWriteMillionLines)->Unit(benchmark::kMillisecond);

void BM_XmlReply(benchmark::State& state) {
    // Ten thousand file elements, each with an id, a name and a size, inside one files element.
    std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><wfs><files>";
    for (int i = 0; i < 10000; ++i)
        reply += "<file id=\"" + std::to_string(i) + "\"><name>card" + std::to_string(i) +
                 ".qcsv</name><size>1234</size></file>";
    reply += "</files></wfs>";
    // The text is converted once outside the loop, so only the parse and the name search are
    // timed.
    const CString text{std::string_view(reply)};
    for (auto _ : state) {
        CHXMLDocument doc;
        doc.LoadFromText(text);
        benchmark::DoNotOptimize(doc.GetDocumentElement()->FindElementsByName("name")->GetCount());
    }
    // Each iteration parses the whole reply, so the bytes processed are iterations times its
    // length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_XmlReply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
