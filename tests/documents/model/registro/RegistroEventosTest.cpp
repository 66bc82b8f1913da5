// The event-code registry as a program that knows only the document kind sees it. This executable
// is built on its own and uses nothing of the NF-e event unit by name: the static library's NF-e
// event code is linked in only when the registry itself brings it, so a registry that waited for
// that unit to register itself would find no NF-e converter here.
#include "documents/dfe/Conversao.h"
#include "documents/model/RegistroEventos.h"

#include <gtest/gtest.h>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

TEST(EventRegistryAlone, NFeCodesFoundWithoutTouchingTheNFeEventUnit)
{
    struct Caso { const char *codigo; const char *dfe; TpcnTpEvento tipo; bool ok; } casos[] = {
        {"110111", "NFe", teCancelamento, true},
        {"110110", "nfe", teCCe, true},
        {"110130", "NFE", teComprEntregaNFe, true},
        {"123456", "NFe", teNaoMapeado, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + "/" + c.dfe);
        bool ok = !c.ok;
        EXPECT_EQ(StrToTpEventoDFe(ok, QString::fromLatin1(c.codigo), QString::fromLatin1(c.dfe)), c.tipo);
        EXPECT_EQ(ok, c.ok);
    }
}

// The NF-e converter is in place before any other registration, so a later one under the same
// kind is ignored rather than taking its place.
TEST(EventRegistryAlone, LaterRegistrationUnderNFeIsIgnored)
{
    RegistrarStrToTpEventoDFe([](bool &ok, const QString &) { ok = true; return teCCe; }, u"NFe"_s);
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, u"110111"_s, u"NFe"_s), teCancelamento);
    EXPECT_TRUE(ok);
}
