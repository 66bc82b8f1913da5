// The CF-e extracts drawn for a printer or a PDF, on the roll's width.
#include "documents/print/DAZuSATExtrato.h"
#include "documents/print/Fluxo.h"
#include "documents/print/TextosCFe.h"
#include "platform/report/Barcode.h"

#include <QFileInfo>

namespace docprint {

using namespace docfiscal;

// Draws the CF-e extracts as report pages on the width of the roll and prints them or writes them
// to a PDF. Paginas and PaginasCancelamento each open a Desenho with a Fluxo over it, add the
// blocks in reading order, close the Fluxo and return the finished report. They share cabecalho
// and identificacao. The print methods pass that report to enviar and the PDF methods to
// gravarPDF, with the same file name for the same extract.
TDAZuSATExtratoFortes::TDAZuSATExtratoFortes()
{
    MargemSuperior = MargemEsquerda = MargemDireita = 2;
    MargemInferior = 4;
}

void TDAZuSATExtratoFortes::cabecalho(Fluxo &f, const TCFe &c, bool cancelamento) const
{
    // A Logo path with no file behind it gives a null image, which Desenho::imagem draws as
    // nothing.
    f.imagem(QFileInfo::exists(Logo) ? QImage(Logo) : QImage(), 18);
    f.texto(cfe::emitente(c), fonte(8, true), kCentro);
    f.texto(cfe::dadosEmitente(c).join(u'\n'), fonte(6.5), kCentro);
    f.separador();
    f.texto(cfe::numeroExtrato(c) + u'\n' + cfe::titulo(), fonte(8, true), kCentro);
    if (cancelamento)
        f.texto(QStringLiteral("CANCELAMENTO"), fonte(8, true), kCentro);
    const QStringList marcas = cfe::marcasTeste(c);
    if (!marcas.isEmpty())
        f.texto(marcas.join(u'\n'), fonte(7, true), kCentro);
    f.separador();
}

void TDAZuSATExtratoFortes::identificacao(Fluxo &f, const TCFe &c) const
{
    f.texto(cfe::satDataHora(c), fonte(7.5, true), kCentro);
    f.texto(cfe::chaveEmGrupos(c), fonte(6.5), kCentro);
    for (const QString &metade : cfe::metadesChave(c)) {
        // A null pattern is skipped. The digits under the bars are cleared because the key is
        // already written in groups above them.
        if (auto barras = report::encodeCode128(metade)) {
            barras->humanText.clear();
            f.barras(barras, f.largura() * 0.9, 8);
        }
    }
    // The QR code takes 60% of the width but at most 40: a width of 76 gives 45.6, cut to 40, and
    // one of 54 gives 32.4.
    const double lado = std::min(f.largura() * 0.6, 40.0);
    f.barras(report::encodeQr(cfe::conteudoQRCode(c)), lado, lado);
    f.texto(MsgAppQRCode, fonte(6), kCentro);
}

std::shared_ptr<const report::PreparedReport> TDAZuSATExtratoFortes::Paginas(const TCFe &c) const
{
    Desenho d(QStringLiteral("Extrato CF-e %1").arg(c.infCFe.ID));
    // A roll width of zero or less falls back to 80.
    Fluxo f(d, LarguraBobina > 0 ? LarguraBobina : 80, 297, true, MargemEsquerda, MargemDireita, MargemSuperior,
            MargemInferior);
    cabecalho(f, c, false);
    const QString consumidor = cfe::consumidor(c);
    if (!consumidor.isEmpty()) {
        f.texto(consumidor, fonte(6.5));
        f.separador();
    }
    f.texto(cfe::cabecalhoItens(), fonte(6, true));
    const bool ajustes = ImprimeDescAcrescItem != idaiNunca;
    for (int i = 0; i < c.Det.Count(); ++i) {
        f.texto(cfe::item(c.Det[i], ImprimeCodigoEan), fonte(6.5));
        // The adjustment is passed on even when empty, unlike in the receipt printer's text, where
        // an empty line would take up paper.
        f.texto(cfe::ajustesItem(c.Det[i], ajustes), fonte(6.5), kDireita);
    }
    f.separador();
    const auto totais = cfe::totais(c);
    // Only the last total is bold: of five, the one at index 4.
    for (int i = 0; i < totais.size(); ++i)
        f.par(totais[i].first, totais[i].second, fonte(7.5, i + 1 == totais.size()));
    for (const auto &[legenda, valor] : cfe::pagamentos(c))
        f.par(legenda, valor, fonte(7));
    f.separador();
    f.texto(cfe::observacoes(c).join(u'\n'), fonte(6.5));
    f.separador();
    identificacao(f, c);
    f.texto(TextoRodape(), fonte(5.5), kCentro);
    // The Fluxo is closed after the last text and before the report is handed over. The returned
    // pointer shares the report with d, so the pages outlive this function.
    f.fechar();
    return d.pronto();
}

std::shared_ptr<const report::PreparedReport> TDAZuSATExtratoFortes::PaginasCancelamento(const TCFe &venda,
                                                                                        const TCFe &cancelamento) const
{
    // The title carries the sale's ID, while the file names of this extract use the
    // cancellation's.
    Desenho d(QStringLiteral("Extrato de cancelamento CF-e %1").arg(venda.infCFe.ID));
    Fluxo f(d, LarguraBobina > 0 ? LarguraBobina : 80, 297, true, MargemEsquerda, MargemDireita, MargemSuperior,
            MargemInferior);
    cabecalho(f, venda, true);
    f.texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), fonte(7, true), kCentro);
    f.texto(cfe::consumidor(venda), fonte(6.5));
    // As on the receipt printer, the total is the last entry of cfe::totais, which must not be
    // empty.
    f.par(QStringLiteral("TOTAL R$"), cfe::totais(venda).last().second, fonte(7.5, true));
    identificacao(f, venda);
    f.separador();
    f.texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), fonte(7, true), kCentro);
    identificacao(f, cancelamento);
    f.texto(TextoRodape(), fonte(5.5), kCentro);
    f.fechar();
    return d.pronto();
}

void TDAZuSATExtratoFortes::ImprimirExtrato(const TCFe &c)
{
    enviar(Paginas(c), QStringLiteral("AD") + c.infCFe.ID + QStringLiteral(".pdf"));
}

void TDAZuSATExtratoFortes::ImprimirExtratoCancelamento(const TCFe &venda, const TCFe &cancelamento)
{
    // The prefix ADC, against AD for a sale, tells the two kinds of file apart in the same folder.
    enviar(PaginasCancelamento(venda, cancelamento), QStringLiteral("ADC") + cancelamento.infCFe.ID + QStringLiteral(".pdf"));
}

QString TDAZuSATExtratoFortes::ImprimirExtratoPDF(const TCFe &c)
{
    // The pages are built anew on each call. The temporary pointer lives until the whole
    // expression ends, so the report stays alive while gravarPDF reads it.
    return gravarPDF(*Paginas(c), QStringLiteral("AD") + c.infCFe.ID + QStringLiteral(".pdf"));
}

QString TDAZuSATExtratoFortes::ImprimirExtratoCancelamentoPDF(const TCFe &venda, const TCFe &cancelamento)
{
    return gravarPDF(*PaginasCancelamento(venda, cancelamento),
                     QStringLiteral("ADC") + cancelamento.infCFe.ID + QStringLiteral(".pdf"));
}

} // namespace docprint
