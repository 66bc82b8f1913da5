// The CF-e reader: the device's document read back and written again unchanged, the bare access
// key, the application form read on top of a model, versions and quoting.
#include "documents/model/CFeR.h"
#include "documents/model/CFeW.h"
#include "CFeTestes.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include "../../support/Artifacts.h"

#include <gtest/gtest.h>

#include "platform/base/Error.h"

using namespace dfe;

using namespace docfiscal;
using namespace Qt::StringLiterals;
using cfetestes::moeda;

namespace {

// GerarXml leaves its text in the writer's Gerador, so it is taken from there after the call. With
// aplicacao true the text is the form the point of sale sends, with false the full device
// document.
QString gerar(TCFe &cfe, bool aplicacao)
{
    TCFeW w(cfe);
    w.GerarXml(aplicacao);
    return w.Gerador.ArquivoFormatoXML;
}

// Reads into the model as it stands, without emptying it first, so a test can pass a fresh or a
// filled one. Whatever LerXml throws reaches the caller.
void ler(TCFe &cfe, const QString &xml)
{
    TCFeR r(cfe);
    r.Leitor.Arquivo = xml;
    r.LerXml();
}

} // namespace

class CFeRIdaEVolta : public testing::TestWithParam<const char *> {};

TEST_P(CFeRIdaEVolta, DocumentoCompletoLidoEEscritoDeNovoIgual)
{
    TCFe original;
    cfetestes::preencherRico(original, GetParam());
    const QString xml = gerar(original, false);
    TCFe lido;
    ler(lido, xml);
    const QString denovo = gerar(lido, false);
    // Any field the reader drops or alters shows up here as a difference. A field the writer
    // itself leaves out would be missing from both texts, which is why the schema and the single
    // values are checked as well.
    EXPECT_EQ(denovo, xml);
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquemas::raizRepositorio() + u"/tests/data/cfe/CFeCompleto_derivado.xsd"_s),
              QStringList());
    EXPECT_EQ(lido.Det.Count(), 3);
    // Comparing versions as text works because all four have the same width: "0.09" sorts before
    // "0.10", so only the last layout is expected to bring the code back and the others read 0.
    EXPECT_EQ(lido.Det[1].Prod.cANP, QString::fromLatin1(GetParam()) >= u"0.10" ? 210203001 : 0);
    // Holds in every layout, even in those where cANP came back as 0, so the fuel mark cannot
    // depend on that code alone.
    EXPECT_TRUE(lido.Det[1].Prod.EhCombustivel);
    EXPECT_EQ(lido.Det[0].Prod.obsFiscoDet.Count(), 2);
    EXPECT_EQ(lido.Det[0].Prod.obsFiscoDet[1].xCampoDet, u"Campo 2"_s);
    EXPECT_EQ(lido.Dest.xNome, u"JOSE DA SILVA"_s);
    EXPECT_EQ(lido.ide.dEmi(), QDate(2017, 6, 12));
    EXPECT_EQ(lido.ide.hEmi(), QTime(14, 30, 5));
}

INSTANTIATE_TEST_SUITE_P(Versoes, CFeRIdaEVolta, testing::Values("0.07", "0.08", "0.09", "0.10"),
                         [](const testing::TestParamInfo<const char *> &i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the dot at index 1 is removed: "0.07" becomes "v007".
                             return "v" + std::string(i.param).erase(1, 1);
                         });

// The Id attribute has 47 characters, "CFe" plus the key; the model keeps only the 44 digits.
// versaoSB is a number, so "010000" is held as 10000.
TEST(CFeR, IdDoDispositivo_ModeloGuardaSoOs44Digitos)
{
    TCFe cfe;
    ler(cfe, u"<CFe><infCFe versao=\"0.08\" versaoDadosEnt=\"0.08\" versaoSB=\"010000\" "
             u"Id=\"CFe35170611222333000181590009000012310000011234\"><ide><nserieSAT>900001231</nserieSAT></ide>"
             u"</infCFe></CFe>"_s);
    EXPECT_EQ(cfe.infCFe.ID, u"35170611222333000181590009000012310000011234"_s);
    EXPECT_EQ(cfe.infCFe.versaoSB, 10000);
    EXPECT_EQ(cfe.infCFe.versao, moeda("0.08"));
    EXPECT_EQ(cfe.ide.nserieSAT, 900001231);
}

TEST(CFeR, FormaDaAplicacaoSobreModeloComDoisItens_FicaComQuatro)
{
    TCFe origem;
    cfetestes::preencherAplicacao(origem);
    cfetestes::novoItem(origem, 2);
    const QString aplicacao = gerar(origem, true);

    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    cfetestes::novoItem(cfe, 2);
    cfe.Emit.xFant = u"FANTASIA ANTIGA"_s;
    ler(cfe, aplicacao);
    ASSERT_EQ(cfe.Det.Count(), 4);
    // Positions 0 and 1 are the model's own items, 2 and 3 those of the form. The last one repeats
    // nItem 2: items are appended, neither matched nor renumbered by their number.
    EXPECT_EQ(cfe.Det[3].nItem, 2);
    // Not a device document: nothing was cleared, and the names the form lacks stay.
    EXPECT_EQ(cfe.Emit.xFant, u"FANTASIA ANTIGA"_s);
    EXPECT_EQ(cfe.Pagto.Count(), 2);
}

// The model starts with two items and one payment, the document has one of each. Without the
// clearing, the counts would be 3 and 2.
TEST(CFeR, DocumentoDoDispositivoLimpaOModelo)
{
    TCFe origem;
    cfetestes::preencherCompleto(origem);
    const QString xml = gerar(origem, false);
    TCFe cfe;
    cfetestes::preencherCompleto(cfe);
    cfetestes::novoItem(cfe, 2);
    ler(cfe, xml);
    EXPECT_EQ(cfe.Det.Count(), 1);
    EXPECT_EQ(cfe.Pagto.Count(), 1);
}

// An empty xFant element does not erase the name already in the model, while the filled xNome is
// taken over.
TEST(CFeR, FantasiaVaziaGuardaADoModelo)
{
    TCFe cfe;
    cfe.Emit.xFant = u"MINHA LOJA"_s;
    ler(cfe, u"<CFe><infCFe versaoDadosEnt=\"0.08\"><emit><CNPJ>11222333000181</CNPJ><xNome>NOVO NOME</xNome>"
             u"<xFant></xFant><IE>123456789</IE><cRegTrib>3</cRegTrib></emit></infCFe></CFe>"_s);
    EXPECT_EQ(cfe.Emit.xFant, u"MINHA LOJA"_s);
    EXPECT_EQ(cfe.Emit.xNome, u"NOVO NOME"_s);
    EXPECT_EQ(cfe.Emit.cRegTrib, RTRegimeNormal);
}

// In 0.07 the notes sit inside infAdic and land in both lists of the model. In 0.08 they stand
// beside infAdic and fill only the outer list, leaving the one in InfAdic empty.
TEST(CFeR, ObservacoesDoFiscoPorVersao)
{
    const QString v007 = u"<CFe><infCFe versao=\"0.07\"><ide><nserieSAT>1</nserieSAT></ide><total></total>"
                         u"<infAdic><obsFisco xCampo=\"a\"><xTexto>1</xTexto></obsFisco>"
                         u"<obsFisco xCampo=\"b\"><xTexto>2</xTexto></obsFisco></infAdic></infCFe></CFe>"_s;
    TCFe a;
    ler(a, v007);
    ASSERT_EQ(a.InfAdic.obsFisco.Count(), 2);
    ASSERT_EQ(a.obsFisco.Count(), 2);
    EXPECT_EQ(a.obsFisco[1].xCampo, u"b"_s);
    EXPECT_EQ(a.InfAdic.obsFisco[1].xTexto, u"2"_s);

    const QString v008 = u"<CFe><infCFe versao=\"0.08\"><ide><nserieSAT>1</nserieSAT></ide><total></total>"
                         u"<infAdic><infCpl>x</infCpl></infAdic><obsFisco xCampo=\"c\"><xTexto>3</xTexto></obsFisco>"
                         u"</infCFe></CFe>"_s;
    TCFe b;
    ler(b, v008);
    EXPECT_EQ(b.InfAdic.obsFisco.Count(), 0);
    ASSERT_EQ(b.obsFisco.Count(), 1);
    EXPECT_EQ(b.obsFisco[0].xCampo, u"c"_s);
}

// Both texts carry cAut and differ only in the version, so the version alone decides whether it is
// read. In 0.08 it is ignored without an error and the rest of the payment is still read.
TEST(CFeR, AutorizacaoDoCartaoSoDesde009)
{
    const auto doc = [](const char *versao) {
        return u"<CFe><infCFe versao=\"%1\"><ide><nserieSAT>1</nserieSAT></ide><total></total><pgto><MP><cMP>03</cMP>"
               u"<vMP>10.00</vMP><cAdmC>004</cAdmC><cAut>999</cAut></MP><vTroco>0.00</vTroco></pgto></infCFe></CFe>"_s
            .arg(QString::fromLatin1(versao));
    };
    TCFe a, b;
    ler(a, doc("0.08"));
    ler(b, doc("0.09"));
    ASSERT_EQ(a.Pagto.Count(), 1);
    EXPECT_EQ(a.Pagto[0].cAut, QString());
    EXPECT_EQ(a.Pagto[0].cMP, mpCartaodeCredito);
    EXPECT_EQ(a.Pagto[0].cAdmC, 4);
    EXPECT_EQ(b.Pagto[0].cAut, u"999"_s);
}

TEST(CFeR, ItemEntreAspasSimples)
{
    TCFe cfe;
    ler(cfe, u"<CFe><infCFe versao='0.08' versaoDadosEnt='0.08'><det nItem='7'><prod><cProd>A</cProd>"
             u"<qCom>1.0000</qCom></prod></det><total></total></infCFe></CFe>"_s);
    ASSERT_EQ(cfe.Det.Count(), 1);
    EXPECT_EQ(cfe.Det[0].nItem, 7);
    EXPECT_EQ(cfe.Det[0].Prod.cProd, u"A"_s);
}

// The read is not undone on failure: the first item stays and the faulty one leaves no entry
// behind. A caller that catches the error therefore holds a partly filled model.
TEST(CFeR, NumeroDeItemInvalido_ErroEItensAnterioresFicam)
{
    TCFe cfe;
    const QString xml = u"<CFe><infCFe versao=\"0.08\"><det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                        u"<det nItem=\"x\"><prod><cProd>B</cProd></prod></det><total></total></infCFe></CFe>"_s;
    EXPECT_THROW(ler(cfe, xml), base::Error);
    EXPECT_EQ(cfe.Det.Count(), 1);
}

// Without a total element the items are skipped silently, with no error. That is why the short
// texts of the other item tests carry an empty one.
TEST(CFeR, SemTotalNenhumItemELido)
{
    TCFe cfe;
    ler(cfe, u"<CFe><infCFe versao=\"0.08\"><det nItem=\"1\"><prod><cProd>A</cProd></prod></det></infCFe></CFe>"_s);
    EXPECT_EQ(cfe.Det.Count(), 0);
}

TEST(CFeR, FormaDaAplicacaoLidaEmModeloNovo_EscritaDeNovoIgual)
{
    TCFe origem;
    cfetestes::preencherRico(origem, "0.09");
    origem.signature.Clear(); // the point of sale never signs
    const QString aplicacao = gerar(origem, true);
    TCFe lido;
    // What the form does not carry and the point of sale knows: the layout and the tax regime.
    lido.infCFe.versao = moeda("0.09");
    lido.Emit.cRegTrib = RTRegimeNormal;
    // The two values set above have to be there before this read and outlast it, which works
    // because the application form does not clear the model.
    ler(lido, aplicacao);
    EXPECT_EQ(gerar(lido, true), aplicacao);
}
