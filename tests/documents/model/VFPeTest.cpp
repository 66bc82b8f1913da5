// The payment-validator messages of the MF-e integrator: the envelope of each request, the total
// under the comparison key, the answers and the card's last digits.
#include "documents/model/VFPe.h"
#include "ImpressaoQt.h"

#include "../../support/Artifacts.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

using namespace docfiscal;
using namespace Qt::StringLiterals;

namespace {

// The fixed head of every request: identifier, component, method and the constructor's key.
QString cabecalho(const QString &metodo, const QString &chave = u"chave-1"_s)
{
    // Leaves the second Parametros open for the parameters of the method; kRodape has to follow
    // them to complete the text. The identifier is fixed at 42, so a request compared with this
    // head must set Identificador to 42.
    return u"<Integrador><Identificador><Valor>42</Valor></Identificador><Componente Nome=\"VFP-e\"><Metodo Nome=\""_s +
           metodo + u"\"><Construtor><Parametros><Parametro><Nome>chaveAcessoValidador</Nome><Valor>"_s + chave +
           u"</Valor></Parametro></Parametros></Construtor><Parametros>"_s;
}

// Closes what cabecalho leaves open, from the inside out: Parametros, Metodo, Componente and
// Integrador.
const QString kRodape = u"</Parametros></Metodo></Componente></Integrador>"_s;

QString parametro(const QString &nome, const QString &valor)
{
    // The value is inserted as it is, so an expected text with markup characters must be passed
    // already escaped, as the RespostaFiscal case does.
    return u"<Parametro><Nome>"_s + nome + u"</Nome><Valor>"_s + valor + u"</Valor></Parametro>"_s;
}

// A filled request in which only the key and the total vary, because the key decides how the total
// is written. The remaining values are fixed to match the full envelope below.
TEnviarPagamento enviarPagamento(const QString &chave, double total)
{
    TEnviarPagamento r;
    r.Identificador = 42;
    r.ChaveAcessoValidador = chave;
    r.ChaveRequisicao = u"26359854-5698-1365-9856-965478231456"_s;
    r.Estabelecimento = u"10"_s;
    r.SerialPOS = u"ABC123"_s;
    r.CNPJ = u"11222333000181"_s;
    r.IcmsBase = 0.23;
    r.ValorTotalVenda = total;
    r.HabilitarMultiplosPagamentos = true;
    r.HabilitarControleAntiFraude = false;
    r.CodigoMoeda = u"BRL"_s;
    r.EmitirCupomNFCE = false;
    r.OrigemPagamento = u"Mesa 1234"_s;
    return r;
}

} // namespace

TEST(VFPe, EnviarPagamento_EnvelopeCompleto)
{
    // The whole text is compared, so the order and spelling of the parameters count too: the field
    // SerialPOS goes out as SerialPos and CNPJ as Cnpj. The key chave-1 is not the comparison key,
    // so 10.5 is written 10.50.
    const QByteArray xml = enviarPagamento(u"chave-1"_s, 10.5).AsXMLString();
    EXPECT_EQ(QString::fromUtf8(xml),
              cabecalho(u"EnviarPagamento"_s) + parametro(u"ChaveRequisicao"_s, u"26359854-5698-1365-9856-965478231456"_s) +
                  parametro(u"Estabelecimento"_s, u"10"_s) + parametro(u"SerialPos"_s, u"ABC123"_s) +
                  parametro(u"Cnpj"_s, u"11222333000181"_s) + parametro(u"IcmsBase"_s, u"0.23"_s) +
                  parametro(u"ValorTotalVenda"_s, u"10.50"_s) + parametro(u"HabilitarMultiplosPagamentos"_s, u"true"_s) +
                  parametro(u"HabilitarControleAntiFraude"_s, u"false"_s) + parametro(u"CodigoMoeda"_s, u"BRL"_s) +
                  parametro(u"EmitirCupomNFCE"_s, u"false"_s) + parametro(u"OrigemPagamento"_s, u"Mesa 1234"_s) +
                  kRodape);
    testsupport::guardaArtefato(u"vfpe/EnviarPagamento.xml"_s, xml);
}

TEST(VFPe, EnviarPagamento_TotalPelaChaveDeComparacao)
{
    // Taken from the configuration, so the cases follow whatever key is set there.
    const QString chave = ConfiguracaoVFPe().ChaveComparacao;
    // Under the comparison key the total has a decimal comma, no padding zeros and no thousands
    // separator: 10.5 gives 10,5 and 10 gives 10. With another key it has a point and two
    // decimals, 10.50.
    struct Caso {
        QString chave;
        double total;
        QString escrito;
    } casos[] = {
        {chave, 10.5, u"10,5"_s},
        {chave, 10, u"10"_s},
        {chave, 1234567.25, u"1234567,25"_s},
        {u"outra-chave"_s, 10.5, u"10.50"_s},
        {chave.toUpper(), 10.5, u"10.50"_s}, // exactly equal, letter case included
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave.toStdString() + " " + std::to_string(c.total));
        const QString xml = QString::fromUtf8(enviarPagamento(c.chave, c.total).AsXMLString());
        // The search text includes the closing tag of Valor, so an expected 10 cannot be satisfied
        // by 10.50.
        EXPECT_TRUE(xml.contains(parametro(u"ValorTotalVenda"_s, c.escrito))) << xml.toStdString();
    }
}

TEST(VFPe, ChaveDeComparacaoEUmaConfiguracao)
{
    // ConfiguracaoVFPe() gives access to one shared setting, so the change below would reach later
    // tests unless the old key is kept and put back.
    const QString anterior = ConfiguracaoVFPe().ChaveComparacao;
    ConfiguracaoVFPe().ChaveComparacao = u"00000000-0000-0000-0000-000000000001"_s;
    const QString xml =
        QString::fromUtf8(enviarPagamento(u"00000000-0000-0000-0000-000000000001"_s, 7.25).AsXMLString());
    // Restored before the check, since the message has already been built and the result no longer
    // depends on the setting.
    ConfiguracaoVFPe().ChaveComparacao = anterior;
    EXPECT_TRUE(xml.contains(parametro(u"ValorTotalVenda"_s, u"7,25"_s))) << xml.toStdString();
}

TEST(VFPe, ChaveVazia_ValorVazioEAlerta)
{
    TEnviarPagamento r = enviarPagamento(QString(), 1);
    // The writer is used directly here because the test needs its result and its alert list, and
    // AsXMLString hands back just the text.
    TEnviarPagamentoW w(r);
    // False does not mean that no text was made: the message is still laid out, with an empty
    // Valor in the constructor, and the reason is put in the alerts. A caller has to look at the
    // result and not at whether there is text.
    EXPECT_FALSE(w.GerarXml());
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u"<Nome>chaveAcessoValidador</Nome><Valor/>"_s))
        << w.Gerador.ArquivoFormatoXML.toStdString();
    EXPECT_TRUE(w.Gerador.ListaDeAlertas.join(u'\n').contains(u"(Valor do Construtor) - Nenhum valor informado"_s));
}

TEST(VFPe, EnviarStatusPagamento_EnvelopeEUltimosDigitosComZero)
{
    TStatusPagamento r;
    r.Identificador = 42;
    r.ChaveAcessoValidador = u"chave-1"_s;
    r.CodigoAutorizacao = u"20551"_s;
    r.Bin = u"123456"_s;
    r.DonoCartao = u"TESTE"_s;
    r.DataExpiracao = u"01/01"_s;
    r.InstituicaoFinanceira = u"STONE"_s;
    r.Parcelas = 1;
    r.CodigoPagamento = u"12846"_s;
    r.ValorPagamento = 10;
    r.IDFila = 1674068;
    r.Tipo = u"1"_s;
    // Kept as text: as a number, 0123 would lose its zero and go out as 123.
    r.UltimosQuatroDigitos = u"0123"_s;
    const QByteArray xml = r.AsXMLString();
    // The amount 10 is written with two decimals, 10.00, and IDFila goes out under the name
    // idFila. The digits must appear as 0123.
    EXPECT_EQ(QString::fromUtf8(xml),
              cabecalho(u"EnviarStatusPagamento"_s) + parametro(u"CodigoAutorizacao"_s, u"20551"_s) +
                  parametro(u"Bin"_s, u"123456"_s) + parametro(u"DonoCartao"_s, u"TESTE"_s) +
                  parametro(u"DataExpiracao"_s, u"01/01"_s) + parametro(u"InstituicaoFinanceira"_s, u"STONE"_s) +
                  parametro(u"Parcelas"_s, u"1"_s) + parametro(u"CodigoPagamento"_s, u"12846"_s) +
                  parametro(u"ValorPagamento"_s, u"10.00"_s) + parametro(u"idFila"_s, u"1674068"_s) +
                  parametro(u"Tipo"_s, u"1"_s) + parametro(u"UltimosQuatroDigitos"_s, u"0123"_s) + kRodape);
    testsupport::guardaArtefato(u"vfpe/EnviarStatusPagamento.xml"_s, xml);
}

TEST(VFPe, VerificarStatusValidador_Envelope)
{
    TVerificarStatusValidador r;
    r.Identificador = 42;
    r.ChaveAcessoValidador = u"chave-1"_s;
    r.IDFila = 99;
    r.CNPJ = u"11222333000181"_s;
    const QByteArray xml = r.AsXMLString();
    // The tax number is spelled cnpj in this message, Cnpj in EnviarPagamento and CNPJ in
    // RespostaFiscal. The spelling belongs to each message, so sharing one name between them would
    // break these comparisons.
    EXPECT_EQ(QString::fromUtf8(xml), cabecalho(u"VerificarStatusValidador"_s) + parametro(u"idFila"_s, u"99"_s) +
                                          parametro(u"cnpj"_s, u"11222333000181"_s) + kRodape);
    testsupport::guardaArtefato(u"vfpe/VerificarStatusValidador.xml"_s, xml);
}

TEST(VFPe, RespostaFiscal_Envelope)
{
    TRespostaFiscal r;
    r.Identificador = 42;
    r.ChaveAcessoValidador = u"chave-1"_s;
    r.IDFila = 99;
    r.ChaveAcesso = u"CFe35170611222333000181590009000012310000011234"_s;
    r.Nsu = u"1674068"_s;
    r.NumerodeAprovacao = u"1234"_s;
    r.Bandeira = u"VISA"_s;
    r.Adquirente = u"STONE"_s;
    r.CNPJ = u"11222333000181"_s;
    // The CDATA marks are part of the value, not markup of the message: their angle brackets go
    // out as &lt; and &gt;, so whoever parses the message gets the marks back as text.
    r.ImpressaoFiscal = u"<![CDATA[texto]]>"_s;
    r.NumeroDocumento = u"1674068"_s;
    const QByteArray xml = r.AsXMLString();
    EXPECT_EQ(QString::fromUtf8(xml),
              cabecalho(u"RespostaFiscal"_s) + parametro(u"idFila"_s, u"99"_s) +
                  parametro(u"ChaveAcesso"_s, u"CFe35170611222333000181590009000012310000011234"_s) +
                  parametro(u"Nsu"_s, u"1674068"_s) + parametro(u"NumerodeAprovacao"_s, u"1234"_s) +
                  parametro(u"Bandeira"_s, u"VISA"_s) + parametro(u"Adquirente"_s, u"STONE"_s) +
                  parametro(u"CNPJ"_s, u"11222333000181"_s) +
                  parametro(u"ImpressaoFiscal"_s, u"&lt;![CDATA[texto]]&gt;"_s) +
                  parametro(u"NumeroDocumento"_s, u"1674068"_s) + kRodape);
    testsupport::guardaArtefato(u"vfpe/RespostaFiscal.xml"_s, xml);
}

TEST(VFPe, RespostaPagamento_CamposERespostaDoIntegrador)
{
    TRespostaPagamento r;
    // Valor occurs twice, under Identificador and under IntegradorResposta. The checks make sure
    // that 42 goes to the identifier and the processing text to the response, although both end up
    // in the same IntegradorResposta object.
    r.SetXML(u"<Integrador><Identificador><Valor>42</Valor></Identificador><IntegradorResposta><Codigo>AP</Codigo>"
             u"<Valor>Arquivo processado</Valor></IntegradorResposta><Resposta><IDPagamento>1674068</IDPagamento>"
             u"<mensagem>Pagamento registrado</mensagem><StatusPagamento>ok</StatusPagamento><retorno>x</retorno>"
             u"</Resposta></Integrador>"_s);
    EXPECT_EQ(r.IDPagamento, 1674068);
    EXPECT_EQ(r.Mensagem, u"Pagamento registrado"_s);
    EXPECT_EQ(r.StatusPagamento, u"ok"_s);
    EXPECT_EQ(r.Retorno, u"x"_s);
    EXPECT_EQ(r.IntegradorResposta.Identificador, 42);
    EXPECT_EQ(r.IntegradorResposta.Codigo, u"AP"_s);
    EXPECT_EQ(r.IntegradorResposta.Valor, u"Arquivo processado"_s);
}

TEST(VFPe, RespostasEmTextoSimples_TextoInteiroNoRetorno)
{
    // This is no XML at all. The line must not be lost or refused: it goes whole into the result
    // field, Retorno in one answer type and IdRespostaFiscal in the other.
    const QString linha = u"Erro: validador fora do ar (código 7)"_s;
    TRespostaStatusPagamento status;
    status.SetXML(linha);
    EXPECT_EQ(status.Retorno, linha);
    EXPECT_EQ(status.XML, linha);
    TRetornoRespostaFiscal fiscal;
    fiscal.SetXML(linha);
    EXPECT_EQ(fiscal.IdRespostaFiscal, linha);

    // The same object now gets a real answer. Retorno must hold just the content of the element,
    // 123, and no longer the plain line from before.
    status.SetXML(u"<Integrador><IntegradorResposta><Codigo>AP</Codigo><Valor>ok</Valor></IntegradorResposta>"
                  u"<Resposta><retorno>123</retorno></Resposta></Integrador>"_s);
    EXPECT_EQ(status.Retorno, u"123"_s);
    EXPECT_EQ(status.IntegradorResposta.Codigo, u"AP"_s);
}

TEST(VFPe, RespostaVerificarStatusValidador_DigitosFinaisComZero)
{
    TRespostaVerificarStatusValidador r;
    // This answer has neither an identifier nor an IntegradorResposta, and its fields are still
    // read. The queue number comes as IdFila, spelled differently from the idFila of the requests.
    r.SetXML(u"<Integrador><Resposta><CodigoAutorizacao>20551</CodigoAutorizacao><Bin>123456</Bin>"
             u"<DonoCartao>TESTE</DonoCartao><DataExpiracao>01/01</DataExpiracao>"
             u"<InstituicaoFinanceira>STONE</InstituicaoFinanceira><Parcelas>3</Parcelas>"
             u"<UltimosQuatroDigitos>0123</UltimosQuatroDigitos><CodigoPagamento>12846</CodigoPagamento>"
             u"<ValorPagamento>10.50</ValorPagamento><IdFila>99</IdFila><Tipo>1</Tipo></Resposta></Integrador>"_s);
    // The leading zero survives reading because the digits are text, while Parcelas and IDFila are
    // numbers.
    EXPECT_EQ(r.UltimosQuatroDigitos, u"0123"_s);
    EXPECT_EQ(r.Parcelas, 3);
    EXPECT_EQ(r.IDFila, 99);
    EXPECT_DOUBLE_EQ(r.ValorPagamento, 10.5);
    EXPECT_EQ(r.InstituicaoFinanceira, u"STONE"_s);
}

TEST(VFPe, EnviarPagamentoLidoDeUmPedidoSimples)
{
    // The request starts out filled, so the checks can tell what reading replaces (the key k
    // becomes abc, the total 1 becomes 10.5) from what it leaves alone.
    TEnviarPagamento r = enviarPagamento(u"k"_s, 1);
    // The total is written with a comma and IcmsBase with a point. The comma must be taken as the
    // decimal mark, so 10,50 is 10.5.
    r.SetXMLString("<Pedido><identificador>7</identificador><chaveAcessoValidador>abc</chaveAcessoValidador>"
                   "<chaveRequisicao>req</chaveRequisicao><Estabelecimento>10</Estabelecimento><CNPJ>1</CNPJ>"
                   "<SerialPOS>S1</SerialPOS><IcmsBase>0.23</IcmsBase><ValorTotalVenda>10,50</ValorTotalVenda></Pedido>");
    EXPECT_EQ(r.Identificador, 7);
    EXPECT_EQ(r.ChaveAcessoValidador, u"abc"_s);
    EXPECT_EQ(r.SerialPOS, u"S1"_s);
    EXPECT_DOUBLE_EQ(r.ValorTotalVenda, 10.5);
    // Settings of the terminal are not part of a request read back.
    EXPECT_TRUE(r.HabilitarMultiplosPagamentos);
    EXPECT_EQ(r.CodigoMoeda, u"BRL"_s);
    // A word where the identifier's number belongs raises an error instead of being read as 0.
    EXPECT_THROW(r.SetXMLString("<identificador>sete</identificador>"), base::Error);
}
