// The alphanumeric CNPJ in the NF-e model: its check, the access key that carries it, and the
// field writer that writes it as a CNPJ with its letters.
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/Gerador.h"
#include "documents/model/NFeR.h"
#include "documents/model/NFeW.h"
#include "documents/model/UtilNFe.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace dfe;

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

// The 4.00 schema of the document in a package (the authorised one, nfeProc, or the NF-e alone).
QString esquemaDe(const QString &xml, const QString &pacote = u"nfe-pl010"_s)
{
    return esquemas::pastaEsquemas() + u'/' + pacote + u'/' +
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
// with its letters in <dest>, with no alert, and the newer schema package the programs validate
// with takes it; the older package (CNPJ of digits only) refused it on that element alone.
TEST(CnpjAlfanumerico, Recipient_WrittenAsCnpjAndValidAgainstTheNewerPackage)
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
    EXPECT_EQ(esquemas::validar(xml.toUtf8(), esquemaDe(xml)), QStringList());

    const QStringList antigos = esquemas::Validador(esquemaDe(xml, u"nfe-pl009"_s)).erros(xml.toUtf8());
    ASSERT_FALSE(antigos.isEmpty());
    for (const QString &erro : antigos)
        EXPECT_TRUE(erro.contains(u"CNPJ"_s) && erro.contains(u"12ABC34501DE35"_s)) << erro.toStdString();
}

// A key that is no access key is refused with a sentence that names it and says what is wrong:
// the check digit it should have, a lower-case letter, a letter where the CNPJ has its check
// digits or outside the CNPJ, the size. The alphanumeric key and the numeric one pass.
TEST(CnpjAlfanumerico, AccessKey_RefusedWithAMessageNamingIt)
{
    const QString boa = MontarChaveAcesso(35, QDateTime(QDate(2026, 8, 3), QTime(10, 0)), u"12ABC34501DE35"_s, 55, 1,
                                          1234, 1, 45465142);
    ASSERT_EQ(boa.size(), 44);
    const auto com = [&boa](int posicao, QChar c) {
        QString k = boa;
        k[posicao - 1] = c;
        return k;
    };
    // The check digit made right again after a change, so that only the change is at fault.
    const auto redigitada = [](const QString &k) { return k.left(43) + QString::number(digitoPelaRegra(k.left(43))); };
    const QChar certo = boa.back(), errado = QChar(u'0' + (certo.digitValue() + 1) % 10);
    struct Caso {
        const char *nome;
        QString chave;
        QString motivo; // empty: valid
    } casos[] = {
        {"alphanumeric key", boa, {}},
        {"with the Id's prefix and blanks", u"NFe"_s + FormatarChaveEmGrupos(boa), {}},
        {"published numeric key", u"35180834128745000152550010000474491454651420"_s, {}},
        {"wrong check digit", boa.left(43) + errado,
         u"Chave de acesso \"%1\" com dígito verificador errado: o último dígito deveria ser %2, e não %3."_s.arg(
             boa.left(43) + errado, QString(certo), QString(errado))},
        {"lower-case letter", com(9, u'a'),
         u"Chave de acesso \"%1\" inválida: a letra minúscula \"a\" na posição 9; as letras do CNPJ são maiúsculas."_s.arg(
             com(9, u'a'))},
        {"letter in the CNPJ's check digits", redigitada(com(19, u'A')),
         u"Chave de acesso \"%1\" inválida: a letra \"A\" na posição 19, um dígito verificador do CNPJ do emitente; só os "
         "doze primeiros caracteres do CNPJ (posições 7 a 18) têm letras."_s.arg(redigitada(com(19, u'A')))},
        {"letter in the last position of the CNPJ", redigitada(com(20, u'B')),
         u"Chave de acesso \"%1\" inválida: a letra \"B\" na posição 20, um dígito verificador do CNPJ do emitente; só os "
         "doze primeiros caracteres do CNPJ (posições 7 a 18) têm letras."_s.arg(redigitada(com(20, u'B')))},
        {"letter outside the CNPJ", redigitada(com(26, u'C')),
         u"Chave de acesso \"%1\" inválida: a letra \"C\" na posição 26, fora do CNPJ do emitente; só os doze primeiros "
         "caracteres do CNPJ (posições 7 a 18) têm letras."_s.arg(redigitada(com(26, u'C')))},
        {"43 characters", boa.left(43), u"Chave de acesso \"%1\" inválida: tem 43 caracteres, e não 44."_s.arg(boa.left(43))},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(MotivoChaveAcessoInvalida(c.chave), c.motivo);
        EXPECT_EQ(ChaveAcessoValidaNFe(c.chave), c.motivo.isEmpty());
    }
    EXPECT_TRUE(ChaveAcessoNoFormato(boa));
    EXPECT_FALSE(ChaveAcessoNoFormato(com(9, u'a')));
    EXPECT_FALSE(ChaveAcessoNoFormato(com(19, u'A')));
    EXPECT_FALSE(ChaveAcessoNoFormato(u"NFe"_s + boa));
}
