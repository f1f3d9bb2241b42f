// Fuzz target of the job decoder: any bytes must decode without a crash and every reported offset
// must lie inside the file (or at its end). Built for libFuzzer under clang; otherwise main()
// replays the files named on the command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "decode_output.h"
#include "job_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    trvsim::DecodeResult r = trvsim::DecodeJob(trvsim::ByteView(data, size));
    for (const auto& v : r.violations)
        if (v.offset > size) std::abort();
    for (const trvsim::DecodedCard& card : r.cards)
        for (const trvsim::DecodedSide& side : card.sides)
            if (!side.noPlanes && size < 4096) trvsim::BuildSidePictures(r.family, side, 50);
    (void)trvsim::SummaryJson(r);
    return 0;
}

#ifdef TRVSIM_FUZZ_REPLAY
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
#endif
