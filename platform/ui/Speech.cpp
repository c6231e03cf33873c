/*
 * Keeps one espeak-ng voice for the process: enable() has to succeed before speak() does anything,
 * and speak() picks the language anew for each text. One mutex is held through each library call,
 * so threads speak in turn.
 */
#include "Speech.h"

#include <QMutex>

#include <espeak-ng/speak_lib.h>

namespace norvane::ui {

namespace {

// Process-wide speech state; every thread reads and writes it under g_mutex.
QMutex g_mutex;
bool g_enabled = false;
Speech::Output g_output = Speech::Output::Playback;
qint64 g_samples = 0;

// Called by espeak-ng inside espeak_Synth() in Silent output, while speak() holds g_mutex; locking
// here would deadlock. Returning 0 lets the synthesis go on.
int countSamples(short *, int count, espeak_EVENT *)
{
    g_samples += count;
    return 0;
}

// One Arabic letter is enough, so mixed text gets the Arabic voice; Arabic digits (from U+0660)
// alone do not.
bool hasArabic(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0621 && c.unicode() <= 0x064A)
            return true;
    }
    return false;
}

} // namespace

bool Speech::enable(QString *error, Output output)
{
    QMutexLocker lock(&g_mutex);
    // Later calls keep the output of the first successful one, whatever they ask for.
    if (g_enabled)
        return true;
    const espeak_AUDIO_OUTPUT mode =
        output == Output::Silent ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_PLAYBACK;
    const int rate = espeak_Initialize(mode, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        if (error)
            *error = QStringLiteral("espeak-ng could not start");
        return false;
    }
    if (output == Output::Silent)
        espeak_SetSynthCallback(countSamples);
    if (espeak_SetVoiceByName("en") != EE_OK) {
        if (error)
            *error = QStringLiteral("espeak-ng has no English voice");
        return false;
    }
    g_output = output;
    g_enabled = true;
    return true;
}

bool Speech::isEnabled()
{
    QMutexLocker lock(&g_mutex);
    return g_enabled;
}

bool Speech::speak(const QString &text)
{
    QMutexLocker lock(&g_mutex);
    if (!g_enabled)
        return false;
    espeak_SetVoiceByName(hasArabic(text) ? "ar" : "en");
    const QByteArray utf8 = text.toUtf8();
    // The size includes the terminating zero byte.
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                         POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    return rc == EE_OK;
}

qint64 Speech::samplesProduced()
{
    QMutexLocker lock(&g_mutex);
    return g_samples;
}

} // namespace norvane::ui
