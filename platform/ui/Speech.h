#pragma once
// Text to speech through espeak-ng, one voice for the process.
#include <QString>

namespace norvane::ui {

class Speech
{
public:
    enum class Output {
        Playback, // to the sound device; speak() returns while the voice speaks
        Silent    // synthesised and counted, nothing played (tests, machines without sound)
    };

    // Starts the voice once; false with the reason in error when espeak-ng cannot start.
    static bool enable(QString *error = nullptr, Output output = Output::Playback);
    static bool isEnabled();
    // Speaks in the voice of the text's language (Arabic or English); false when not enabled.
    static bool speak(const QString &text);
    // Audio samples produced so far in Silent output.
    static qint64 samplesProduced();
};

} // namespace norvane::ui
