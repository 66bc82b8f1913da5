// The CT-e rejection rules checked before sending: a table of documents that each break some rules
// and the exact lines the check gives, in the authority's order, through the component's list.
#include "CTeWConteudoTestes.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/cte/component/RegrasNegocioCTe.h"

#include <functional>

using namespace cte;
using namespace ctetestes;
using namespace Qt::StringLiterals;

namespace {

const QString k502 = u"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
                     "correspondentes"_s;
// The blank at the end belongs to the expected line, since the test compares the whole text.
// Trimming it breaks the three rows that use it.
const QString k897 = u"897-Rejeição: Código numérico em formato inválido "_s;
const QString k252 = u"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente do "
                     "CT-e difere do ambiente do Web Service)"_s;
const QString k503 = u"503-Rejeição: Série utilizada fora da faixa permitida no Web Service (0-889)"_s;
const QString k226 = u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s;

// Gives each test a component set to homologation and SP. Rules 252 and 226 compare the document
// with these two settings, so changing either one changes which rows of the table break a rule.
class RegrasNegocioCTeTeste : public CTeWConteudo {
protected:
    TDAZuCTe c;

    void SetUp() override
    {
        // The base fixture is prepared first, before the component is configured.
        CTeWConteudo::SetUp();
        c.Configuracoes().WebServices().Ambiente = dfe::taHomologacao;
        c.Configuracoes().WebServices().SetUF(u"SP"_s);
    }
};

// Every row starts from a valid document whose key is already written and then changes its data.
// Number, month, series and code are part of the key, so changing one of them also brings 502. The
// environment and the issuer's city are not, so they give their own line alone.
TEST_F(RegrasNegocioCTeTeste, EachRuleGivesTheAuthoritysLine)
{
    const struct {
        const char *nome;
        // The date row moves a whole month because the key holds only year and month. The city
        // rows work through the first two digits of cMun: 31 in 3106200 and 41 in 4106902, against
        // 35 for SP.
        std::function<void(TCTe &)> estragar;
        QStringList linhas;
    } casos[] = {
        {"tudo certo", [](TCTe &) {}, {}},
        {"chave de outro numero", [](TCTe &t) { t.ide.nCT += 1; }, {k502}},
        {"chave de outra data", [](TCTe &t) { t.ide.dhEmi = t.ide.dhEmi.addMonths(1); }, {k502}},
        {"codigo igual ao numero", [](TCTe &t) { t.ide.cCT = t.ide.nCT; }, {k502, k897}},
        {"codigo de digitos iguais", [](TCTe &t) { t.ide.cCT = 11111111; }, {k502, k897}},
        {"codigo em sequencia", [](TCTe &t) { t.ide.cCT = 1234567; }, {k502, k897}},
        {"producao", [](TCTe &t) { t.ide.tpAmb = dfe::taProducao; }, {k252}},
        {"serie 890", [](TCTe &t) { t.ide.serie = 890; }, {k502, k503}},
        {"emitente de outra UF", [](TCTe &t) { t.Emit.enderEmit.cMun = 3106200; }, {k226}},
        {"varias", [](TCTe &t) { t.ide.tpAmb = dfe::taProducao; t.Emit.enderEmit.cMun = 4106902; t.ide.serie = 900; },
         {k502, k252, k503, k226}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Leaves one item in the list, so the text of the list can be derived from that of the
        // item.
        c.Conhecimentos().Clear();
        Conhecimento &item = c.Conhecimentos().Add();
        normal(item.CTe());
        item.CTe().ide.cCT = 20242025; // the fixture's code runs 2 to 9, a forbidden one
        item.GerarXML();               // the key of the data as they are
        caso.estragar(item.CTe());
        const bool ok = item.ValidarRegrasdeNegocios();
        EXPECT_EQ(ok, caso.linhas.isEmpty());
        // The number is read after the change, so the row that adds 1 to nCT expects the new
        // number in the heading. Each line, the last one included, ends in CR LF.
        const QString esperado =
            caso.linhas.isEmpty()
                ? QString()
                : u"Erro(s) nas Regras de negócios do Conhecimento: "_s + QString::number(item.CTe().ide.nCT) +
                      u"\r\n"_s + caso.linhas.join(u"\r\n"_s) + u"\r\n"_s;
        EXPECT_EQ(item.ErroRegrasdeNegocios().toStdString(), esperado.toStdString());
        QString erros;
        EXPECT_EQ(c.Conhecimentos().ValidarRegrasdeNegocios(erros), ok);
        // The list adds one more CR LF after the text of each failing item and nothing for a valid
        // one.
        EXPECT_EQ(erros.toStdString(), (esperado.isEmpty() ? QString() : esperado + u"\r\n"_s).toStdString());
    }
    c.Conhecimentos().Clear();
    // Starts with old text to show that the list clears the caller's string, even when it has no
    // items to check.
    QString erros = u"antes"_s;
    EXPECT_TRUE(c.Conhecimentos().ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(erros.isEmpty());
}

} // namespace
