// The checkout scale against a simulated scale on a pseudo-terminal: weights per protocol and
// every status the sale screen tells apart, time-out included.
#include "platform/base/Error.h"
#include "platform/devices/Scale.h"
#include "support/DeviceSimulators.h"

#include <gtest/gtest.h>

using namespace devices;
using Sim = testsupport::ScaleSimulator;

namespace {

// Runs the scale driver over a simulated serial port: a test queues the answers, takes a reading,
// and compares the returned number with the one the driver keeps as its last reading. Weights and
// problems share that one number, in kilograms when positive and as a status code when negative,
// while 0 also stands for no answer. This helper sets the model, port and speed before Ativar(),
// which refuses to run without the first two. The simulator must outlive the returned scale, so
// tests declare it first. The last tests check activation, stored model positions and the frame
// parser without a simulator.
std::unique_ptr<Scale> scaleOn(const Sim &sim, ScaleModel model)
{
    auto s = std::make_unique<Scale>();
    s->setModelo(model);
    s->setPorta(sim.port());
    s->Device().baud = 9600;
    s->Ativar();
    return s;
}

struct WeightCase {
    const char *name;
    Sim::Protocol protocol;
    ScaleModel model;
    double kg;
};

class ScaleWeight : public testing::TestWithParam<WeightCase> {};

TEST_P(ScaleWeight, OneReadingGivesTheWeightInKilograms)
{
    Sim sim(GetParam().protocol);
    const auto scale = scaleOn(sim, GetParam().model);
    // Neither a weight nor a status code used here, so a handler that was not called shows up.
    double event = -99;
    scale->onLePeso = [&](double w) { event = w; };
    sim.script(Sim::Answer::Weight, GetParam().kg);
    EXPECT_DOUBLE_EQ(scale->LePeso(2000), GetParam().kg);
    EXPECT_DOUBLE_EQ(scale->UltimoPesoLido(), GetParam().kg);
    EXPECT_DOUBLE_EQ(event, GetParam().kg);
    // One reading sends one request; the driver does not ask again after a good answer.
    EXPECT_EQ(sim.requests(), 1);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Protocols, ScaleWeight,
                         testing::Values(WeightCase{"toledo", Sim::Protocol::Toledo, ScaleModel::balToledo, 1.25},
                                         WeightCase{"filizola", Sim::Protocol::Filizola, ScaleModel::balFilizola, 0.435},
                                         WeightCase{"urano", Sim::Protocol::Urano, ScaleModel::balUrano, 12.345}),
                         [](const auto &info) { return std::string(info.param.name); });

struct StatusCase {
    const char *name;
    Sim::Answer answer;
    double code;
};

class ScaleStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ScaleStatus, StatusesComeBackAsTheirCodes)
{
    Sim sim(Sim::Protocol::Toledo);
    const auto scale = scaleOn(sim, ScaleModel::balToledo);
    sim.script(GetParam().answer);
    // A silent scale is waited for only as long as asked: a short time keeps the test quick.
    EXPECT_DOUBLE_EQ(scale->LePeso(GetParam().answer == Sim::Answer::Silent ? 100 : 2000), GetParam().code);
    // Status codes are kept as the last reading too, so a caller must check the sign before using
    // it as a weight.
    EXPECT_DOUBLE_EQ(scale->UltimoPesoLido(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScaleStatus,
                         testing::Values(StatusCase{"unstable", Sim::Answer::Unstable, -1},
                                         StatusCase{"negative", Sim::Answer::Negative, -2},
                                         StatusCase{"overweight", Sim::Answer::Overweight, -10},
                                         StatusCase{"timeout", Sim::Answer::Silent, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// An unstable reading must not stick: the second call sends its own request and gets the next
// queued answer.
TEST(Scale, ReadingsInARowEachGetTheirOwnAnswer)
{
    Sim sim(Sim::Protocol::Filizola);
    const auto scale = scaleOn(sim, ScaleModel::balFilizola);
    sim.script(Sim::Answer::Unstable);
    sim.script(Sim::Answer::Weight, 2.5);
    EXPECT_DOUBLE_EQ(scale->LePeso(2000), -1);
    EXPECT_DOUBLE_EQ(scale->LePeso(2000), 2.5);
    EXPECT_EQ(sim.requests(), 2);
}

TEST(Scale, ActivationNeedsAModelAndAPortAndReadingNeedsActivation)
{
    Scale scale;
    try {
        scale.Ativar();
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Modelo da balança não configurado."));
    }
    scale.setModelo(ScaleModel::balToledo);
    try {
        scale.Ativar();
        FAIL();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A porta da balança não foi configurada."));
    }
    // Reading without activation raises an error; it does not return 0 as a silent scale does.
    EXPECT_THROW(scale.LePeso(10), base::Error);
    EXPECT_FALSE(scale.Ativo());
}

TEST(Scale, ModelPositionsFollowTheStoredList)
{
    EXPECT_EQ(scaleModelFromPosition(2), ScaleModel::balToledo); // "balToledo" is stored as 2
    EXPECT_EQ(scaleModelFromPosition(1), ScaleModel::balFilizola);
    EXPECT_EQ(scaleModelFromPosition(28), ScaleModel::balLibratekWT3000IR);
    // 28 is the last position with a model; beyond it and below zero the result is balNenhum, not
    // an error.
    EXPECT_EQ(scaleModelFromPosition(29), ScaleModel::balNenhum);
    EXPECT_EQ(scaleModelFromPosition(-1), ScaleModel::balNenhum);
}

TEST(Scale, FrameFieldsPerProtocol)
{
    // Five digits without a separator are thousandths: "01250" is 1250 / 1000 = 1.25 kg. With a
    // comma or point the number is taken as written. A minus sign gives the status -2 whatever the
    // amount, so "-0,100" is not -0.1.
    const std::pair<const char *, double> cases[] = {
        {"01250", 1.25}, {"00000", 0}, {"IIIII", -1}, {"NNNNN", -2}, {"SSSSS", -10},
        {" 1,250", 1.25}, {"12.345", 12.345}, {"-0,100", -2},
    };
    for (const auto &[field, value] : cases) {
        SCOPED_TRACE(field);
        EXPECT_DOUBLE_EQ(parseScaleFrame(QByteArray(field)), value);
    }
    EXPECT_THROW(parseScaleFrame("??"), base::Error);
}

} // namespace
