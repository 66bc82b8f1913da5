// The files generated from the database held, document by document, against the field rules of
// the official practical guides of both EFD layouts (the validator's own checks of register C100
// and its C190 summaries), by a rule table of the test's own; and the documents whose data breaks
// a rule named in the generation's error list.
#include "FixtureGeracao.h"

#include "bookkeeping/geracao/SpedSP.h"
#include "bookkeeping/geracao/SpedSf.h"

#include "platform/base/Currency.h"

#include <QRegularExpression>

#include <functional>

using namespace geracaotest;
using base::Currency;
using bookkeeping::TFrmSpedSf;
using bookkeeping::TFrmSpedSP;

namespace {

enum class Leiaute { IcmsIpi, Contribuicoes };

// A C100 with the C170 and C190 lines that follow it.
struct Documento {
    QStringList c100;
    QList<QStringList> c170, c190;
};

QList<Documento> documentos(const QStringList &linhas)
{
    QList<Documento> docs;
    bool dentro = false;
    for (const QString &l : linhas) {
        const QStringList c = campos(l);
        if (c.value(0) == u"C100") {
            docs.append({c, {}, {}});
            dentro = true;
        } else if (dentro && c.value(0) == u"C170") {
            docs.last().c170 << c;
        } else if (dentro && c.value(0) == u"C190") {
            docs.last().c190 << c;
        } else if (!c.value(0).startsWith(u"C1")) {
            dentro = false;
        }
    }
    return docs;
}

// Field `n` of a register as the guide numbers them (1 is REG).
QString campo(const QStringList &registro, int n) { return registro.value(n - 1); }
Currency valor(const QStringList &registro, int n)
{
    const QString v = campo(registro, n);
    return v.isEmpty() ? Currency() : Currency::fromString(v);
}
Currency soma(const QList<QStringList> &linhas, int n)
{
    Currency s;
    for (const QStringList &l : linhas)
        s += valor(l, n);
    return s;
}
bool igual(const Currency &a, const Currency &b) { return (a - b).abs() <= Currency::fromRaw(Currency::kScale / 100); }

// The check digit of an access key: modulus 11 over the first 43 digits, weights 2 to 9 from the right.
bool digitoDaChaveConfere(const QString &chave)
{
    int total = 0, peso = 2;
    for (qsizetype i = 42; i >= 0; --i) {
        total += chave.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = total % 11;
    return chave.at(43).digitValue() == (resto < 2 ? 0 : 11 - resto);
}

// C100 fields: 5 COD_MOD, 6 COD_SIT, 8 NUM_DOC, 9 CHV_NFE, 12 VL_DOC, 14 VL_DESC, 15 VL_ABAT_NT,
// 16 VL_MERC, 18 VL_FRT, 19 VL_SEG, 20 VL_OUT_DA, 21 VL_BC_ICMS, 22 VL_ICMS, 23 VL_BC_ICMS_ST,
// 24 VL_ICMS_ST, 25 VL_IPI. C190 fields: 5 VL_OPR, 6 VL_BC_ICMS, 7 VL_ICMS, 8 VL_BC_ICMS_ST,
// 9 VL_ICMS_ST, 11 VL_IPI.
bool comValores(const Documento &d) { return !campo(d.c100, 12).isEmpty(); }

// The C100 total against the sum of one field of its C190 lines.
std::function<bool(const Documento &)> somaC190(int noC100, int noC190)
{
    return [=](const Documento &d) { return !comValores(d) || igual(valor(d.c100, noC100), soma(d.c190, noC190)); };
}

struct Regra {
    const char *nome; // as the guide states it
    QList<Leiaute> leiautes;
    std::function<bool(const Documento &)> vale;
};

const QList<Regra> &regras()
{
    static const QRegularExpression numeroContribuicoes(QStringLiteral("^([1-9]{1})(\\d{0,8})?$"));
    static const QRegularExpression numeroIcmsIpi(QStringLiteral("^\\d{1,9}$"));
    static const QRegularExpression chave(QStringLiteral("^\\d{44}$"));
    static const QList<Regra> tabela = {
        {"C100 campo 08 NUM_DOC: ^([1-9]{1})(\\d{0,8})?$", {Leiaute::Contribuicoes},
         [](const Documento &d) { return numeroContribuicoes.match(campo(d.c100, 8)).hasMatch(); }},
        {"C100 campo 08 NUM_DOC: até 9 dígitos, maior que zero", {Leiaute::IcmsIpi},
         [](const Documento &d) {
             return numeroIcmsIpi.match(campo(d.c100, 8)).hasMatch() && campo(d.c100, 8).toLongLong() > 0;
         }},
        {"C100 campo 09 CHV_NFE: obrigatório para COD_MOD 55 e 65 com COD_SIT 00, 44 dígitos com o DV conferido",
         {Leiaute::IcmsIpi, Leiaute::Contribuicoes},
         [](const Documento &d) {
             const bool exigida = (campo(d.c100, 5) == u"55" || campo(d.c100, 5) == u"65") && campo(d.c100, 6) == u"00";
             const QString c = campo(d.c100, 9);
             if (c.isEmpty())
                 return !exigida;
             return chave.match(c).hasMatch() && digitoDaChaveConfere(c);
         }},
        {"C100 campo 12 VL_DOC = VL_MERC - VL_DESC - VL_ABAT_NT + VL_FRT + VL_SEG + VL_OUT_DA + VL_ICMS_ST + VL_IPI",
         {Leiaute::IcmsIpi, Leiaute::Contribuicoes},
         [](const Documento &d) {
             const QStringList &r = d.c100;
             return !comValores(d)
                 || igual(valor(r, 12), valor(r, 16) - valor(r, 14) - valor(r, 15) + valor(r, 18) + valor(r, 19)
                                            + valor(r, 20) + valor(r, 24) + valor(r, 25));
         }},
        {"C100 campo 12 VL_DOC = soma de VL_OPR dos C190", {Leiaute::IcmsIpi}, somaC190(12, 5)},
        {"C100 campo 21 VL_BC_ICMS = soma de VL_BC_ICMS dos C190", {Leiaute::IcmsIpi}, somaC190(21, 6)},
        {"C100 campo 22 VL_ICMS = soma de VL_ICMS dos C190", {Leiaute::IcmsIpi}, somaC190(22, 7)},
        {"C100 campo 23 VL_BC_ICMS_ST = soma de VL_BC_ICMS_ST dos C190", {Leiaute::IcmsIpi}, somaC190(23, 8)},
        {"C100 campo 24 VL_ICMS_ST = soma de VL_ICMS_ST dos C190", {Leiaute::IcmsIpi}, somaC190(24, 9)},
        {"C100 campo 25 VL_IPI = soma de VL_IPI dos C190", {Leiaute::IcmsIpi}, somaC190(25, 11)},
    };
    return tabela;
}

// Every rule a document of the file breaks, as "rule: documento NUM_DOC".
QStringList violacoes(const QStringList &linhas, Leiaute leiaute)
{
    QStringList saida;
    for (const Documento &d : documentos(linhas))
        for (const Regra &r : regras())
            if (r.leiautes.contains(leiaute) && !r.vale(d))
                saida << QString::fromUtf8(r.nome) + QStringLiteral(": documento ") + campo(d.c100, 8);
    return saida;
}

void periodo(bookkeeping::GeracaoSped &g, const QDate &inicio)
{
    g.dtIni = inicio;
    g.dtIniExit();
}

class RegrasDoGuia : public GeracaoSpedTest {};

TEST_F(RegrasDoGuia, EachRuleOfTheTableRefusesTheLineThatBreaksIt)
{
    // A regular NFC-e of 30,00 with 2,00 off, as the validator takes it; each case breaks one field.
    const QString c100 = QStringLiteral("|C100|1|0||65|00|001|900|35250311222333000181650010000009001100009002|20032025|"
                                        "20032025|28,00|2|2,00|0,00|30,00|9|0,00|0,00|0,00|28,00|5,04|0,00|0,00|0,00|"
                                        "0,00|0,00|0,00|0,00|");
    const QString c190 = QStringLiteral("|C190|000|5102|18,00|28,00|28,00|5,04|0,00|0,00|0,00|0,00||");
    struct Caso {
        Leiaute leiaute;
        QString c100, c190;
        QStringList quebradas;
    };
    const auto troca = [&](int n, const QString &texto) -> QString {
        QStringList f = campos(c100);
        f[n - 1] = texto;
        return u'|' + f.join(u'|') + u'|';
    };
    const QString vlMerc = QString::fromUtf8(regras()[3].nome);
    const Caso casos[] = {
        {Leiaute::IcmsIpi, c100, c190, {}},
        {Leiaute::Contribuicoes, c100, c190, {}},
        {Leiaute::Contribuicoes, troca(8, QStringLiteral("00000900")), c190,
         {QString::fromUtf8(regras()[0].nome) + QStringLiteral(": documento 00000900")}},
        {Leiaute::IcmsIpi, troca(8, QStringLiteral("00000900")), c190, {}},
        {Leiaute::IcmsIpi, troca(8, QStringLiteral("0")), c190,
         {QString::fromUtf8(regras()[1].nome) + QStringLiteral(": documento 0")}},
        {Leiaute::IcmsIpi, troca(9, QString()), c190,
         {QString::fromUtf8(regras()[2].nome) + QStringLiteral(": documento 900")}},
        {Leiaute::Contribuicoes, troca(9, QStringLiteral("35250311222333000181650010000009001100009003")), c190,
         {QString::fromUtf8(regras()[2].nome) + QStringLiteral(": documento 900")}},
        {Leiaute::IcmsIpi, troca(16, QStringLiteral("32,00")), c190, {vlMerc + QStringLiteral(": documento 900")}},
        {Leiaute::IcmsIpi, troca(22, QStringLiteral("0,00")), c190,
         {QString::fromUtf8(regras()[6].nome) + QStringLiteral(": documento 900")}},
        {Leiaute::IcmsIpi, c100, c190 + QStringLiteral("\n|C190|060|5405|0,00|1,00|0,00|0,00|0,00|0,00|0,00|0,00||"),
         {QString::fromUtf8(regras()[4].nome) + QStringLiteral(": documento 900")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.c100.toStdString());
        EXPECT_EQ(violacoes(QStringList{c.c100} + c.c190.split(u'\n') + QStringList{QStringLiteral("|C990|4|")},
                            c.leiaute),
                  c.quebradas);
    }
}

TEST_F(RegrasDoGuia, March2025_BothFilesPassEveryRuleOfTheGuide)
{
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    periodo(sf, kMarco);
    const QStringList fiscal = gera(sf);
    ASSERT_EQ(documentos(fiscal).size(), 6);
    EXPECT_EQ(violacoes(fiscal, Leiaute::IcmsIpi), QStringList());

    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    periodo(sp, kMarco);
    const QStringList contribuicoes = gera(sp);
    ASSERT_EQ(documentos(contribuicoes).size(), 6);
    EXPECT_EQ(violacoes(contribuicoes, Leiaute::Contribuicoes), QStringList());

    // The NFC-e of 30,00 with 2,00 off: the goods' value is the one before the discount.
    for (const QStringList *arquivo : {&fiscal, &contribuicoes}) {
        const QStringList nfce = registros(*arquivo, "C100").filter(QStringLiteral("|65|"));
        ASSERT_EQ(nfce.size(), 1);
        const QStringList c = campos(nfce.first());
        EXPECT_EQ(QString(c.value(11) + u'|' + c.value(13) + u'|' + c.value(15)), QStringLiteral("28,00|2,00|30,00"));
    }
    EXPECT_EQ(campos(registros(contribuicoes, "C100").filter(QStringLiteral("|65|")).first()).value(7),
              QStringLiteral("900"));
}

// The rules a document breaks through its data are named in the error list before the file is
// written, so the file never carries them silently.
TEST_F(RegrasDoGuia, July2025_DocumentsWithoutKeyOrWithHeaderAgainstItems_AreNamedInTheErrorList)
{
    TFrmSpedSf sf(connection(), sessao, *sped);
    sf.FormCreate();
    periodo(sf, QDate(2025, 7, 1));
    const QStringList fiscal = gera(sf);
    const QString erros = sf.memoError.join(u'\n');
    for (const char *esperado :
         {"C100: o documento 901 de 04/07/2025 (modelo 65) não tem a chave de acesso",
          "C100: o documento 503 de 08/07/2025 (modelo 55) não tem a chave de acesso",
          "C100: o documento 00000901 de 04/07/2025 (modelo 65) tem totais diferentes da soma dos seus registros C190: "
          "VL_BC_ICMS 0,00 contra 50,00; VL_ICMS 0,00 contra 9,00."})
        EXPECT_TRUE(erros.contains(QString::fromUtf8(esperado))) << esperado << "\n" << erros.toStdString();
    // What the rule table finds in the file is exactly what the list named.
    const QString chave = QString::fromUtf8(regras()[2].nome);
    EXPECT_EQ(violacoes(fiscal, Leiaute::IcmsIpi),
              QStringList({chave + QStringLiteral(": documento 00000503"), chave + QStringLiteral(": documento 00000901"),
                           QString::fromUtf8(regras()[5].nome) + QStringLiteral(": documento 00000901"),
                           QString::fromUtf8(regras()[6].nome) + QStringLiteral(": documento 00000901")}));

    TFrmSpedSP sp(connection(), sessao, *sped);
    sp.FormCreate();
    periodo(sp, QDate(2025, 7, 1));
    const QStringList contribuicoes = gera(sp);
    const QString errosSp = sp.memoError.join(u'\n');
    for (const char *esperado :
         {"C100: o documento 901 de 04/07/2025 (modelo 65) não tem a chave de acesso",
          "C100: o documento 503 de 08/07/2025 (modelo 55) não tem a chave de acesso",
          "C100: o documento 901 de 04/07/2025 (modelo 65) tem totais diferentes da soma dos seus registros C170: "
          "VL_BC_ICMS 0,00 contra 50,00; VL_ICMS 0,00 contra 9,00."})
        EXPECT_TRUE(errosSp.contains(QString::fromUtf8(esperado))) << esperado << "\n" << errosSp.toStdString();
    EXPECT_EQ(violacoes(contribuicoes, Leiaute::Contribuicoes),
              QStringList({chave + QStringLiteral(": documento 503"), chave + QStringLiteral(": documento 901")}));
}

} // namespace
