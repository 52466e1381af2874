#include "matrix/MarkerPlacement.h"

#include "matrix/MatrixGeometry.h"

namespace rove {

int MarkerReferences::sourceX(int source) const {
    return SourceLine(source, toolbarHeight).x1;
}

int MarkerReferences::destinationY(int destination) const {
    return DestinationLine(destination, toolbarHeight).y1;
}

namespace {
constexpr int kBesideOffset = 112; // a marker that shares its source sits right of the video one
constexpr int kAudioHalf = 75;
} // namespace

void PlaceRowMarkers(RowMarkers& row, int destination, const StatusRefresh& refresh,
                     const CrosspointState& state, const MarkerReferences& refs, bool offered) {
    const auto d = static_cast<std::size_t>(destination);
    const int video = state.VideoSource[d];
    const int audio1 = state.Audio1Source[d];
    const int audio2 = state.Audio2Source[d];
    const int previousAudio1 = refresh.previousAudio1Source[d];
    const int previousAudio2 = refresh.previousAudio2Source[d];
    const double y = refs.destinationY(destination);

    // layer 1: moved left when an audio marker of the previous frame shares its source
    {
        const double x = refs.sourceX(video);
        const bool shared = (video == previousAudio1 && row.audio1Shown) ||
                            (video == previousAudio2 && row.audio2Shown);
        row.video.left = NearestEven(shared ? x - kVideoMarkerWidth + kBesideOffset
                                            : x - kVideoMarkerWidth / 2.0);
        row.video.top = NearestEven(y - kVideoMarkerHeight / 2.0);
    }
    // layer 2: right of the video marker when they share a source; above the layer-3 marker
    // when that shared it in the previous frame
    {
        const double x = refs.sourceX(audio1);
        row.audio1.left =
            NearestEven(audio1 == video && row.videoShown ? x + kBesideOffset : x - kAudioHalf);
        row.audio1.top = NearestEven(
            audio1 == previousAudio2 && row.audio2Shown ? y - kAudioMarkerHeight : y - kAudioHalf);
    }
    // layer 3: shown while its layer is enabled and it carries another source than the
    // destination's own number (a data port routed to itself is not connected)
    row.audio2Shown = offered && state.Audio2Enabled && audio2 != destination;
    {
        const double x = refs.sourceX(audio2);
        row.audio2.left =
            NearestEven(audio2 == video && row.videoShown ? x + kBesideOffset : x - kAudioHalf);
        row.audio2.top = NearestEven(audio2 == audio1 && row.audio1Shown ? y : y - kAudioHalf);
    }
    row.videoShown = offered && state.VideoEnabled;
    row.audio1Shown = offered && state.Audio1Enabled;
}

bool OtherLayersDiffer(const CrosspointState& state, int destination) {
    const auto d = static_cast<std::size_t>(destination);
    return state.Audio1Source[d] != state.VideoSource[d] ||
           state.Audio2Source[d] != state.VideoSource[d];
}

void HideRowMarkers(RowMarkers& row) {
    row.videoShown = false;
    row.audio1Shown = false;
    row.audio2Shown = false;
}

} // namespace rove
