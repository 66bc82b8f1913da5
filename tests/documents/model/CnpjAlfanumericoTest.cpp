// The alphanumeric CNPJ in the NF-e model: its check, the access key that carries it, and the
// field writer that writes it as a CNPJ with its letters.
#include "documents/model/FuncoesFiscais.h"
#include "documents/model/Gerador.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "documents/model/UtilNFe.h"
#include "EsquemasFiscais.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// The rule the Receita Federal publishes for the alphanumeric CNPJ (technical note on the
// alphanumeric CNPJ, in force from July 2026), which the access key's own digit follows too:
// each character is worth its ASCII code minus 48 (digits 0-9, letters A = 17 ... Z = 42); modulo
// 11 of the sum with weights 2 to 9 from the right, starting over after 9; a remainder of 0 or 1
// gives 0, any other 11 minus the remainder. Written here apart from the product.
int digitoPelaRegra(const QString &caracteres)
{
    int soma = 0, peso = 2;
    for (qsizetype i = caracteres.size() - 1; i >= 0; --i) {
        soma += (caracteres.at(i).unicode() - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

// A CNPJ with its two check digits by the rule: the first over the base, the second over the
// base and the first.
QString cnpjPelaRegra(const QString &base12)
{
    const QString com1 = base12 + QString::number(digitoPelaRegra(base12));
    return com1 + QString::number(digitoPelaRegra(com1));
}

// The 4.00 schema of the document: the authorised one (nfeProc) or the NF-e alone.
QString esquemaDe(const QString &xml)
{
    return esquemas::pastaEsquemas() + u"/nfe/schemas/v4_0/"_s +
           (xml.startsWith(u"<nfeProc"_s) ? u"procNFe_v4.00.xsd"_s : u"nfe_v4.00.xsd"_s);
}

} // namespace

TEST(CnpjAlfanumerico, ValidarCNPJ_AcceptsBothFormsByThePublishedRule)
{
    EXPECT_EQ(cnpjPelaRegra(u"12ABC34501DE"_s), u"12ABC34501DE35"_s); // the Receita's own example
    const QString numerico = cnpjPelaRegra(u"112223330001"_s);
    const QString letras = cnpjPelaRegra(u"ABCDEFGHIJKL"_s);
    const QString filial = cnpjPelaRegra(u"9Z8Y7X6W0001"_s);
    struct Caso {
        const char *nome;
        QString cnpj;
        bool valido;
    } casos[] = {
        {"numeric", numerico, true},
        {"numeric with punctuation", u"11.222.333/0001-81"_s, true},
        {"published example", u"12ABC34501DE35"_s, true},
        {"published example with punctuation", u"12.ABC.345/01DE-35"_s, true},
        {"letters only in the base", letras, true},
        {"mixed", filial, true},
        {"first check digit wrong", u"12ABC34501DE45"_s, false},
        {"second check digit wrong", u"12ABC34501DE34"_s, false},
        {"numeric check digit wrong", u"11222333000182"_s, false},
        {"lower case", u"12abc34501de35"_s, false},
        {"letter as check digit", letras.left(13) + u'A', false},
        {"cedilla", u"12ÇBC34501DE35"_s, false},
        {"13 characters", u"12ABC34501DE3"_s, false},
        {"empty", QString(), false},
        {"all zeros", u"00000000000000"_s, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ValidarCNPJ(c.cnpj), c.valido) << c.cnpj.toStdString();
    }
}

// The key of a document whose issuer has an alphanumeric CNPJ keeps the letters in positions 7 to
// 20, and its check digit is the rule's, each letter counted by its code minus 48.
TEST(CnpjAlfanumerico, AccessKey_KeepsTheLettersAndChecksThem)
{
    const QString cnpj = u"12ABC34501DE35"_s;
    const QString chave = MontarChaveAcesso(35, QDateTime(QDate(2026, 8, 3), QTime(10, 0)), u"12.ABC.345/01DE-35"_s,
                                            55, 1, 1234, 1, 45465142);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.left(43), u"352608"_s + cnpj + u"55001000001234145465142"_s);
    EXPECT_EQ(chave.right(1), QString::number(digitoPelaRegra(chave.left(43))));
    int dv = -1;
    EXPECT_TRUE(GerarDigitoChaveNFe(dv, chave.left(43)));
    EXPECT_EQ(QString::number(dv), chave.right(1));
    EXPECT_TRUE(ChaveAcessoValidaNFe(chave));
    EXPECT_TRUE(ChaveAcessoValidaNFe(u"NFe"_s + chave));
    EXPECT_EQ(ChaveAcessoSemFormatacao(u"NFe"_s + chave), chave);
    EXPECT_EQ(ExtrairCNPJCPFChaveNFe(chave), cnpj);
    EXPECT_EQ(ExtrairModeloChaveNFe(chave), u"55"_s);
    EXPECT_EQ(ExtrairSerieChaveNFe(chave), 1);
    EXPECT_EQ(ExtrairTipoEmissaoChaveNFe(chave), 1);

    QString minuscula = chave;
    minuscula[8] = u'a';
    QString letraForaDoCnpj = chave;
    letraForaDoCnpj[25] = u'A';
    const QString comDigito = letraForaDoCnpj.left(43) + QString::number(digitoPelaRegra(letraForaDoCnpj.left(43)));
    QString digitoErrado = chave;
    digitoErrado[43] = QChar(u'0' + (chave.right(1).toInt() + 1) % 10);
    EXPECT_FALSE(ChaveAcessoValidaNFe(minuscula));
    EXPECT_FALSE(ChaveAcessoValidaNFe(comDigito));
    EXPECT_FALSE(ChaveAcessoValidaNFe(digitoErrado));
}

// A number with letters is a CNPJ whatever its length: written as CNPJ with its letters, never
// turned into a CPF; the check of its digits decides the alert.
TEST(CnpjAlfanumerico, FieldWriter_WritesItAsCnpjWithItsLetters)
{
    struct Caso {
        const char *nome;
        QString valor;
        QString xml;
        QStringList alertas;
    } casos[] = {
        {"valid", u"12.ABC.345/01DE-35"_s, u"<CNPJ>12ABC34501DE35</CNPJ>"_s, {}},
        {"valid without punctuation", u"12ABC34501DE35"_s, u"<CNPJ>12ABC34501DE35</CNPJ>"_s, {}},
        {"wrong check digits", u"12ABC34501DE36"_s, u"<CNPJ>12ABC34501DE36</CNPJ>"_s,
         {u"TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido."_s}},
        {"lower case kept as typed", u"12abc34501de35"_s, u"<CNPJ>12abc34501de35</CNPJ>"_s,
         {u"TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido."_s}},
        {"numeric CPF still a CPF", u"529.982.247-25"_s, u"<CPF>52998224725</CPF>"_s, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TGerador g;
        g.wCampoCNPJCPF(u"E02"_s, u"E03"_s, c.valor, true, true);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
        EXPECT_EQ(g.ListaDeAlertas, c.alertas);
    }
    TGerador g;
    g.wCampoCNPJ(u"B17"_s, u"12.ABC.345/01DE-35"_s, 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<CNPJ>12ABC34501DE35</CNPJ>"_s);
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join(u'\n').toStdString();
}

// A published NF-e with its recipient changed to an alphanumeric CNPJ: the writer puts the CNPJ
// with its letters in <dest>, with no alert; the 4.00 schema in use still takes digits only, and
// its validation says so on that element and nothing else.
TEST(CnpjAlfanumerico, Recipient_WrittenAsCnpjAndTheSchemaNamesIt)
{
    QFile fonte(esquemas::pastaExemplos() + u"/nfe/35180834128745000152550010000474491454651420-nfe.xml"_s);
    ASSERT_TRUE(fonte.open(QIODevice::ReadOnly));
    const QString original = QString::fromUtf8(fonte.readAll());
    const auto escreve = [&original](const QString &cnpjDestinatario, QStringList &alertas) {
        TNFe nfe;
        TNFeR leitor(nfe);
        leitor.Leitor.Arquivo = original;
        leitor.LerXml();
        if (!cnpjDestinatario.isEmpty())
            nfe.Dest.CNPJCPF = cnpjDestinatario;
        TNFeW escritor(nfe);
        escritor.Gerador.Opcoes.RetirarAcentos = false;
        escritor.Gerador.Opcoes.RetirarEspacos = false;
        escritor.GerarXml();
        alertas = escritor.Gerador.ListaDeAlertas;
        return escritor.Gerador.ArquivoFormatoXML;
    };
    QStringList alertasOriginal, alertas;
    const QString controle = escreve(QString(), alertasOriginal);
    ASSERT_EQ(esquemas::validar(controle.toUtf8(), esquemaDe(controle)), QStringList());

    const QString xml = escreve(u"12.ABC.345/01DE-35"_s, alertas);
    EXPECT_EQ(alertas, alertasOriginal);
    const qsizetype dest = xml.indexOf(u"<dest>"_s);
    ASSERT_GE(dest, 0);
    EXPECT_EQ(xml.mid(dest, 33), u"<dest><CNPJ>12ABC34501DE35</CNPJ>"_s);
    EXPECT_FALSE(xml.mid(dest, xml.indexOf(u"</dest>"_s) - dest).contains(u"<CPF>"_s));

    const QStringList erros = esquemas::validar(xml.toUtf8(), esquemaDe(xml));
    ASSERT_FALSE(erros.isEmpty());
    for (const QString &erro : erros)
        EXPECT_TRUE(erro.contains(u"CNPJ"_s) && erro.contains(u"12ABC34501DE35"_s)) << erro.toStdString();
    EXPECT_TRUE(erros.join(u'\n').contains(u"[0-9]{14}"_s)) << erros.join(u'\n').toStdString();
}
