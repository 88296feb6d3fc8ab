// A FLAC file decoded by libFLAC's stream decoder, read through the plug-in's buffered reader.
#pragma once

#include <FLAC/stream_decoder.h>

#include <vector>

#include "plugins/common/input_source.h"

namespace axo::flac {

class FlacSource final : public InputSource {
 public:
  FlacSource();
  ~FlacSource() override;

  // False when the file cannot be opened, holds no FLAC frame or states a sample rate below
  // kMinFileRate. A stream without stream information takes rate and depth from its first frame,
  // with length 0.
  bool Open(const char* path, const HostServices& host);

 protected:
  // Repositions decoding at `seconds` of the file (before the start: at the start); a failed
  // seek leaves the queue, the resampler and the position as they were.
  void SeekFile(double seconds) override;
  // Decodes one frame when the queue is short, more only while frames deliver nothing (a frame
  // that resamples to no output, or damage libFLAC skips) and the stream goes on.
  void DecodeFor(int count) override;

 private:
  static FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                    size_t* bytes, void* client);
  static FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                    void* client);
  static FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*,
                                                    FLAC__uint64* offset, void* client);
  static FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*,
                                                        FLAC__uint64* length, void* client);
  static FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* client);
  static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*,
                                                      const FLAC__Frame* frame,
                                                      const FLAC__int32* const buffer[],
                                                      void* client);
  static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                               void* client);
  static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus,
                            void* client);

  void DeliverFrame(const FLAC__Frame* frame, const FLAC__int32* const buffer[]);
  // Decodes up to the first frame, which sets the format (and is not delivered); false when there
  // is none.
  bool FindFirstFrame();
  bool HasFormat() const;
  bool DecoderEnded() const;

  FLAC__StreamDecoder* decoder_ = nullptr;
  bool have_stream_info_ = false;
  bool have_frame_format_ = false;  // rate and depth came from the first frame
  bool probing_ = false;            // FindFirstFrame is running
  bool ended_ = false;
  bool restart_pending_ = false;  // a seek is under way: its first frame restarts the stream
  double restart_seconds_ = 0.0;
  std::vector<double> converted_;  // one frame at the file rate, kept between frames
};

}  // namespace axo::flac
