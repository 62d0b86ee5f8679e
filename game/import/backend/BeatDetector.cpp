/*
 * Listens to audio one hop at a time and collects the times, in seconds, of onsets and beats. Each
 * hop goes to two onset detectors with separate result lists, and each pair of hops goes to the
 * beat tracker. The detectors keep state and count time from what they are fed, so hops must come
 * in order and without gaps.
 */
#include "game/import/backend/BeatDetector.h"

#include <aubio/aubio.h>

// Owns the aubio objects. Each may be null when its creation failed, so each is tested before it
// is freed.
struct BeatDetector::Impl {
    aubio_onset_t* onset = nullptr;
    aubio_onset_t* low = nullptr;  // spectral difference: a kick right after a bright clap barely moves hfc
    aubio_tempo_t* tempo = nullptr;
    fvec_t* in = nullptr;
    fvec_t* tempoIn = nullptr;  // two hops: the beat tracker needs no finer step
    // True while the first half of tempoIn waits for its second.
    bool half = false;
    fvec_t* onsetOut = nullptr;
    fvec_t* tempoOut = nullptr;
    ~Impl() {
        if (onset) del_aubio_onset(onset);
        if (low) del_aubio_onset(low);
        if (tempo) del_aubio_tempo(tempo);
        if (in) del_fvec(in);
        if (tempoIn) del_fvec(tempoIn);
        if (onsetOut) del_fvec(onsetOut);
        if (tempoOut) del_fvec(tempoOut);
    }
};

BeatDetector::BeatDetector(int rate) : impl_(std::make_unique<Impl>()) {
    const uint_t sr = uint_t(rate);
    impl_->onset = new_aubio_onset("hfc", 2 * kHop, kHop, sr);
    impl_->tempo = new_aubio_tempo("default", 4 * kHop, 2 * kHop, sr);
    impl_->in = new_fvec(kHop);
    impl_->tempoIn = new_fvec(2 * kHop);
    impl_->onsetOut = new_fvec(1);
    impl_->tempoOut = new_fvec(1);
    if (impl_->onset) {
        aubio_onset_set_threshold(impl_->onset, 0.25f);
        // Onsets less than 25 ms apart are reported as one.
        aubio_onset_set_minioi_ms(impl_->onset, 25);
        aubio_onset_set_silence(impl_->onset, -60);
    }
    impl_->low = new_aubio_onset("specdiff", 2 * kHop, kHop, sr);
    if (impl_->low) {
        aubio_onset_set_threshold(impl_->low, 0.3f);
        aubio_onset_set_minioi_ms(impl_->low, 25);
        aubio_onset_set_silence(impl_->low, -60);
    }
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
BeatDetector::~BeatDetector() = default;

void BeatDetector::feed(const float* hop) {
    // Without the main onset detector or the tracker nothing is recorded; the second onset
    // detector is optional.
    if (!impl_->onset || !impl_->tempo) return;
    for (int i = 0; i < kHop; ++i) impl_->in->data[i] = hop[i];
    aubio_onset_do(impl_->onset, impl_->in, impl_->onsetOut);
    if (impl_->onsetOut->data[0] != 0) onsets_.push_back(aubio_onset_get_last_s(impl_->onset));
    if (impl_->low) {
        // The output vector is shared, so the first detector's answer has to be read before this
        // call overwrites it.
        aubio_onset_do(impl_->low, impl_->in, impl_->onsetOut);
        if (impl_->onsetOut->data[0] != 0) lowOnsets_.push_back(aubio_onset_get_last_s(impl_->low));
    }
    // The first hop of a pair fills the lower half and the second the upper; only then does the
    // tracker run.
    for (int i = 0; i < kHop; ++i) impl_->tempoIn->data[(impl_->half ? kHop : 0) + i] = hop[i];
    impl_->half = !impl_->half;
    if (impl_->half) return;
    aubio_tempo_do(impl_->tempo, impl_->tempoIn, impl_->tempoOut);
    if (impl_->tempoOut->data[0] != 0) beats_.push_back(aubio_tempo_get_last_s(impl_->tempo));
}

double BeatDetector::bpm() const { return impl_->tempo ? aubio_tempo_get_bpm(impl_->tempo) : 0; }
