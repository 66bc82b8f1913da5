// The checkout scale on a serial port: asks for the weight and reads the answer within a time.
#pragma once

#include "platform/devices/Enums.h"
#include "platform/devices/Port.h"

#include <functional>
#include <memory>

namespace devices {

// What a weight request returns besides a weight (kilograms, above 0).
namespace scalestatus {
constexpr double TimeOut = 0;
constexpr double Unstable = -1;
constexpr double Negative = -2;
constexpr double Overweight = -10;
} // namespace scalestatus

class Scale {
public:
    Scale();
    ~Scale();
    Scale(const Scale &) = delete;
    Scale &operator=(const Scale &) = delete;

    ScaleModel Modelo() const { return m_model; }
    void setModelo(ScaleModel model) { m_model = model; }
    const QString &Porta() const { return m_port; }
    void setPorta(const QString &port); // another port while active is refused
    SerialSettings &Device() { return m_serial; }

    bool Ativo() const { return m_open != nullptr; }
    void Ativar();
    void Desativar();

    // The weight in kilograms, or a status: 0 no answer within `timeoutMs`, -1 unstable,
    // -2 negative, -10 overweight. The result is also UltimoPesoLido and goes to onLePeso.
    double LePeso(int timeoutMs = 2000);
    double UltimoPesoLido() const { return m_last; }
    std::function<void(double)> onLePeso;

private:
    ScaleModel m_model = ScaleModel::balNenhum;
    QString m_port;
    SerialSettings m_serial;
    std::unique_ptr<Port> m_open;
    double m_last = 0;
};

// The model stored by position in the terminal row (0 when not a number or out of the list).
ScaleModel scaleModelFromPosition(int position);

// The weight field of one answer frame, as LePeso reads it; exposed for the protocol tests.
double parseScaleFrame(const QByteArray &frame);

} // namespace devices
