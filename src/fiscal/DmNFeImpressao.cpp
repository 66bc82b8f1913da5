// The NF-e data module's printing: the four DANFE set-ups (A4 NF-e, A4 and graphic roll NFC-e,
// ESC/POS roll with the receipt printer) from the company's parameters, the supplier's settings
// row and this computer's terminal row, and the print of a stored document.
#include "fiscal/DmNFe.h"

#include "fiscal/CamposTerminal.h"
#include "fiscal/Situacao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "platform/devices/CodePage.h"
#include "platform/devices/PosDialect.h"

#include <QFile>

namespace fiscal {

using core::campo;
using namespace Qt::StringLiterals;

namespace {

// The supplier's line of the layouts: "EMPRESA | FONE1 FONE2", and its site.
struct Fornecedor {
    QString sistema, site;
};

Fornecedor fornecedor(db::Connection &conexao)
{
    db::Query q(conexao);
    q.setSql(u"select EMPRESA, FONE1, FONE2, SITE from CONFIG"_s);
    q.open();
    if (q.isEmpty())
        return {};
    return {campo(q, "EMPRESA").asString() + u" | "_s + campo(q, "FONE1").asString() + u' ' +
                campo(q, "FONE2").asString(),
            campo(q, "SITE").asString()};
}

} // namespace

void TdmNFe::abreParametros()
{
    db::Query &p = m_dados.qryConfig;
    p.close();
    p.paramByName(u"ID"_s).setAsInteger(m_dados.idEmpresa);
    p.open();
}

void TdmNFe::selecionaLayout(docprint::TDANFeComponenteNFe &link)
{
    m_layoutAtual = &link;
    DAZuNFe.SetDANFE(&link);
    docprint::TDAZuDFeDANFeReport &layout = link.Layout();
    const Fornecedor f = fornecedor(m_dados.Conexao);
    layout.Sistema = f.sistema;
    layout.Site = f.site;
    abreParametros();
    const QString logo = m_dados.qryConfig.isEmpty() ? QString() : campo(m_dados.qryConfig, "LOGOMARCA").asString();
    if (!logo.trimmed().isEmpty() && QFile::exists(logo))
        layout.Logo = logo;
}

void TdmNFe::ImpressoraA4NFe(const QString &)
{
    selecionaLayout(m_linkA4NFe);
    DAZuNFeDANFeRL1.PathPDF = campo(m_dados.qryConfig, "PATHPDF_NFE").asString();
}

void TdmNFe::ImpressoraA4NFCe(const QString &)
{
    selecionaLayoutGrafico(m_linkA4NFCe);
}

void TdmNFe::ImpressoraGraficoNFCe(const QString &)
{
    selecionaLayoutGrafico(m_linkGraficoNFCe);
}

// The two drawn NFC-e layouts: the NFC-e PDF folder, the terminal's printer and its preview.
void TdmNFe::selecionaLayoutGrafico(docprint::TDANFeComponenteNFe &link)
{
    selecionaLayout(link);
    docprint::TDAZuDFeDANFeReport &layout = link.Layout();
    layout.PathPDF = campo(m_dados.qryConfig, "PATHPDF").asString();
    db::Query &t = fiscal::posicionaTerminal(m_dados);
    layout.Impressora = campo(t, "IMPRESSORA_FORTESREPORT").asString();
    layout.MostraPreview = campo(t, "IMPRIME_PREVIEW").asString() == u"S"_s;
}

devices::CodePage TdmNFe::StrToPaginaCodigo(const QString &AValor)
{
    static const QStringList nomes{u"pcnone"_s, u"pc437"_s, u"pc850"_s, u"pc852"_s,
                                   u"pc860"_s,  u"pcutf8"_s, u"pc1252"_s};
    return nomes.contains(AValor.trimmed().toLower()) ? devices::codePageFromName(AValor) : devices::CodePage::pc860;
}

void TdmNFe::ImpressoraBobina(const QString &)
{
    DAZuPosPrinter1.Desativar();
    selecionaLayout(m_linkBobina);
    DAZuNFeDANFeESCPOS1.PathPDF = campo(m_dados.qryConfig, "PATHPDF_NFE").asString();
    configuraImpressora();
    DAZuPosPrinter1.Ativar();
}

void TdmNFe::AbreGaveta()
{
    ImpressoraBobina(u"NFCe"_s);
    if (DAZuPosPrinter1.Ativo())
        DAZuPosPrinter1.AbrirGaveta();
}

// The receipt printer and the roll's page from the terminal row. A spacing column holding text
// that is no number stops here, with the printer still deactivated.
void TdmNFe::configuraImpressora()
{
    db::Query &t = fiscal::posicionaTerminal(m_dados);
    devices::PosPrinter &p = DAZuPosPrinter1;
    p.setModelo(devices::posPrinterModelFromName(campo(t, "MODELO").asString()));
    // The port as stored: port names ("COM1", "com1") are found whatever their case, while a file
    // port's path keeps its own letters.
    p.setPorta(campo(t, "PORTA").asString());
    if (const int velocidade = int(campo(t, "VELOCIDADE").asInteger()); velocidade > 0)
        p.Device().baud = velocidade;
    p.setPaginaDeCodigo(StrToPaginaCodigo(campo(t, "PAGINA_CODIGO").asString()));
    p.setEspacoEntreLinhas(inteiroDaColuna(t, "ESPACO_ENTRE_LINHAS", 0));
    p.setLinhasEntreCupons(inteiroDaColuna(t, "LINHAS_ENTRE_CUPOM", 0));

    docprint::TDAZuNFeDANFeESCPOS &rolo = DAZuNFeDANFeESCPOS1;
    if (const int largura = int(campo(t, "LARGURA_BOBINA").asInteger()); largura > 0)
        rolo.LarguraBobina = largura;
    rolo.MargemDireita = campo(t, "MARGEM_DIREITA").asCurrency().toDouble();
    rolo.MargemEsquerda = campo(t, "MARGEM_ESQUERDA").asCurrency().toDouble();
    rolo.MargemInferior = campo(t, "MARGEM_INFERIOR").asCurrency().toDouble();
    rolo.MargemSuperior = campo(t, "MARGEM_SUPERIOR").asCurrency().toDouble();

    // The logo stored in the printer: key codes 32 and factors 1 where the columns are empty.
    p.ConfigLogo() = devices::PosStoredLogo{inteiroOuPadrao(t, "L1", 32), inteiroOuPadrao(t, "L2", 32),
                                            inteiroOuPadrao(t, "L3", 1), inteiroOuPadrao(t, "L4", 1)};
    p.setColunasFonteNormal(inteiroOuPadrao(t, "COLUNAS", 42));
    rolo.ViaConsumidor = true;
    rolo.ImprimeQRCodeLateral = campo(t, "QRCODE_LATERAL").asString() == u"S"_s;
}

int TdmNFe::TipoImpressoraNFCe(const QString &TIPOIMPRESSORA)
{
    bool ok = false;
    const int tipo = TIPOIMPRESSORA.trimmed().toInt(&ok);
    // Any kind but the two graphic layouts prints on the roll, like 2: the roll writes no PDF.
    return ok && (tipo == 1 || tipo == 3) ? tipo : 2;
}

void TdmNFe::ImprimirNFe(const QString &XML, const QString &Situacao, const QString &Tipo, base::Currency TRIBF,
                         base::Currency TRIBM, base::Currency TRIBE)
{
    carregaDocumento(XML);
    int tipo = 0;
    if (Tipo == u"NFe"_s) {
        ImpressoraA4NFe(Tipo);
    } else if (Tipo == u"NFCe"_s) {
        tipo = TipoImpressoraNFCe(campo(fiscal::posicionaTerminal(m_dados), "TIPOIMPRESSORA").asString());
        if (tipo == 1)
            ImpressoraA4NFCe(Tipo);
        else if (tipo == 3)
            ImpressoraGraficoNFCe(Tipo);
        else
            ImpressoraBobina(Tipo);
        ConfiguraNFe(u"NFCe"_s);
    } else if (m_layoutAtual == &m_linkBobina) {
        tipo = 2; // the current layout prints; the roll writes no PDF
    }
    docprint::TDAZuDFeDANFeReport &layout = LayoutAtual();
    layout.NFeCancelada = Situacao == SituacaoNFe::Cancelada || Situacao == SituacaoNFCe::Cancelado;
    layout.vTribFed = TRIBF;
    layout.vTribEst = TRIBE;
    layout.vTribMun = TRIBM;
    DAZuNFe.NotasFiscais().Imprimir();
    const bool autorizada = Situacao == SituacaoNFe::Transmitida || Situacao == SituacaoNFCe::Transmitido;
    if (autorizada && TipoImpressoraGravaPDF(tipo))
        DAZuNFe.NotasFiscais().ImprimirPDF();
}

} // namespace fiscal
