// The graphic NFC-e DANFE, drawn top to bottom on a roll or on A4.
#include "documents/print/DAZuNFeDANFCeFortes.h"

#include "documents/print/Fluxo.h"
#include "documents/print/Formatos.h"
#include "documents/print/TextosNFCe.h"
#include "platform/report/Barcode.h"

#include <QFileInfo>

using namespace dfe;

namespace docprint {

using namespace docfiscal;

// Draws the consumer receipt from top to bottom, on a roll or on A4 according to LarguraBobina.
// Paginas creates one Desenho and one Fluxo, and each block method continues where the previous
// one left the flow, so the order of the calls is the order on paper. Wordings come from the nfce
// functions, shared with the receipt-printer layout, while this code decides fonts, columns and
// positions. Blocks with the logo or QR code at the side measure their texts first and then place
// them by coordinates.
TDAZuNFeDANFCeFortes::TDAZuNFeDANFCeFortes()
{
    MargemSuperior = MargemInferior = 5;
    MargemEsquerda = MargemDireita = 4;
    TipoDANFE = tiNFCe;
    ImprimeNomeFantasia = true;
    ImprimeItensEmUmaLinha = false;
    ImprimeQRCodeLateral = true;
    ImprimeLogoLateral = true;
}

// The roll's constructor runs first, so what is not set again here stays as it left it: tiNFCe and
// the QR code and logo at the side.
TDAZuNFeDANFCeFortesA4::TDAZuNFeDANFCeFortesA4()
{
    MargemSuperior = MargemInferior = MargemEsquerda = MargemDireita = 0.7;
    ImprimeTributos = trbNenhum;
    LarguraBobina = 210;
    ImprimeNomeFantasia = false;
    ImprimeItensEmUmaLinha = true;
}

// Factor for the font sizes: a 6.5 font stays 6.5 on 80 mm, becomes 5.525 on 58 mm and 8.775 on
// 210 mm.
double TDAZuNFeDANFCeFortes::escala() const
{
    // The fonts are those of the 80 mm roll, a little smaller on 58 mm and larger on A4.
    return LarguraBobina >= 150 ? 1.35 : LarguraBobina < 70 ? 0.85 : 1.0;
}

std::shared_ptr<const report::PreparedReport> TDAZuNFeDANFCeFortes::Paginas(const TNFe &nfe)
{
    Desenho d(QStringLiteral("DANFE NFC-e %1").arg(ChaveNFe(nfe)));
    // A width of zero or less falls back to 80 mm, which keeps the page width positive.
    const double largura = LarguraBobina > 0 ? LarguraBobina : 80;
    // The flag is true below 150 mm, the same limit at which escala changes to the A4 fonts: 80
    // sets it, 210 does not.
    Fluxo f(d, largura, 297, largura < 150, MargemEsquerda, MargemDireita, MargemSuperior, MargemInferior);
    const double e = escala();
    cabecalho(f, nfe);
    itens(f, nfe);
    totais(f, nfe);
    identificacao(f, nfe);
    const QString tributos = nfce::tributos(nfe, *this);
    // The separator is drawn only once the text is known to exist, otherwise a rule would stand
    // with nothing under it. The additional information and the foot follow the same pattern.
    if (!tributos.isEmpty()) {
        f.separador();
        f.texto(tributos, fonte(6.5 * e), kCentro);
    }
    if (!nfe.InfAdic.infCpl.trimmed().isEmpty()) {
        f.separador();
        f.texto(QStringLiteral("Informações Adicionais de Interesse do Contribuinte"), fonte(6.5 * e, true), kCentro);
        f.texto(nfe.InfAdic.infCpl.trimmed(), fonte(6.5 * e), kEsquerda);
    }
    if (Cancelada(nfe))
        f.texto(nfce::cancelada(), fonte(16 * e, true), kCentro, QColor(220, 60, 60));
    if (!TextoRodape().isEmpty()) {
        f.separador();
        f.texto(TextoRodape(), fonte(5.5 * e), kCentro);
    }
    f.fechar();
    return d.pronto();
}

void TDAZuNFeDANFCeFortes::cabecalho(Fluxo &f, const TNFe &nfe) const
{
    const double e = escala();
    // A missing file and one QImage cannot read both give a null logo, which sends the header to
    // the centred branch.
    const QImage logo = QFileInfo::exists(Logo) ? QImage(Logo) : QImage();
    const QString dados = nfce::documentosEmitente(nfe) + u'\n' + nfce::enderecoEmitente(nfe);
    const QString nome = nfce::emitente(nfe, ImprimeNomeFantasia);
    if (!logo.isNull() && ImprimeLogoLateral) {
        // Logo on the left, the issuer's name and data beside it.
        const double lado = std::min(f.largura() * 0.25, 22.0);
        Desenho &d = f.desenho();
        const double larguraTexto = f.largura() - lado - 1;
        // The row is as tall as the logo or the two wrapped texts, whichever is more. With
        // f.largura() at 72, lado is 18 and the texts get 53 mm; from 88 mm up the logo stays at
        // 22.
        const double altura = std::max(lado, d.alturaTexto(nome, larguraTexto, fonte(8 * e, true)) +
                                                 d.alturaTexto(dados, larguraTexto, fonte(6.5 * e)));
        // The height is reserved before drawing because the logo and texts are placed by
        // coordinates from topo, outside the flow's own text calls.
        const double topo = f.reservar(altura + 1);
        d.imagem(QRectF(f.esquerda(), topo, lado, lado), logo);
        // Measured with the same width and font as in altura, so that the data start right under
        // the name and still end inside the reserved row.
        const double alturaNome = d.alturaTexto(nome, larguraTexto, fonte(8 * e, true));
        d.texto(QRectF(f.esquerda() + lado + 1, topo, larguraTexto, alturaNome + 0.5), nome, fonte(8 * e, true));
        d.texto(QRectF(f.esquerda() + lado + 1, topo + alturaNome, larguraTexto, altura - alturaNome + 0.5), dados,
                fonte(6.5 * e));
    } else {
        f.imagem(logo, 18);
        f.texto(nome, fonte(8 * e, true), kCentro);
        f.texto(dados, fonte(6.5 * e), kCentro);
    }
    f.separador();
    f.texto(nfce::titulo(), fonte(7 * e, true), kCentro);
    for (const QString &aviso : nfce::avisos(nfe))
        f.texto(aviso, fonte(7 * e, true), kCentro);
    f.separador();
}

void TDAZuNFeDANFCeFortes::itens(Fluxo &f, const TNFe &nfe) const
{
    const Fonte fi = fonte(6.5 * escala());
    const int r = Qt::AlignRight | Qt::AlignTop;
    // Shares of the line width, adding up to 1. The heading and the items use the same list, which
    // keeps them aligned.
    const QList<double> partes{0.12, 0.40, 0.12, 0.08, 0.14, 0.14};
    const QList<int> alinha{kEsquerda, kEsquerda, r, Qt::AlignHCenter | Qt::AlignTop, r, r};
    Fonte cabecalho = fi;
    cabecalho.negrito = true;
    if (ImprimeItensEmUmaLinha)
        f.colunas({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtde"), QStringLiteral("UN"),
                   QStringLiteral("Vl Unit"), QStringLiteral("Vl Total")},
                  partes, alinha, cabecalho);
    else
        f.colunas({QStringLiteral("Código Descrição"), QStringLiteral("Qtde UN x Vl Unit = Vl Total")}, {0.35, 0.65},
                  {kEsquerda, kDireita}, cabecalho);
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem &det = nfe.Det[i];
        if (ImprimeItensEmUmaLinha) {
            // Without a price mask the unit price is formatted by valor, like the total; with one
            // it goes through quantidade.
            f.colunas({det.Prod.cProd, det.Prod.xProd, quantidade(det.Prod.qCom.toDouble(), MascaraqCom, 3),
                       det.Prod.uCom, MascaravUnCom.isEmpty() ? valor(det.Prod.vUnCom) : quantidade(det.Prod.vUnCom, MascaravUnCom),
                       valor(det.Prod.vProd)},
                      partes, alinha, fi);
        } else {
            f.texto(nfce::codigoDescricao(det), fi);
            f.texto(nfce::quantidadeValores(det), fi, kDireita);
        }
        f.texto(nfce::descontoAcrescimo(det, ImprimeDescAcrescItem), fi, kDireita);
    }
    f.separador();
}

void TDAZuNFeDANFCeFortes::totais(Fluxo &f, const TNFe &nfe) const
{
    const double e = escala();
    const auto linhas = nfce::totais(nfe);
    // The last line is the bold one: with four lines, i = 3 gives 4 == 4. A line added after it in
    // nfce::totais would take over the bold.
    for (int i = 0; i < linhas.size(); ++i)
        f.par(linhas[i].first, linhas[i].second, fonte(7 * e, i + 1 == linhas.size()));
    const auto pagos = nfce::pagamentos(nfe);
    // Here it is the first line that is bold, not the last.
    for (int i = 0; i < pagos.size(); ++i)
        f.par(pagos[i].first, pagos[i].second, fonte(7 * e, i == 0));
    f.separador();
}

void TDAZuNFeDANFCeFortes::identificacao(Fluxo &f, const TNFe &nfe) const
{
    const double e = escala();
    f.texto(nfce::consultaChave(nfe), fonte(6.5 * e), kCentro);
    f.separador();
    // Joined into one text so that it can be measured and placed as a single block beside the
    // code.
    const QString textos = nfce::consumidor(nfe) + u'\n' + nfce::identificacao(nfe) + u'\n' + nfce::via(ViaConsumidor) +
                           u'\n' + nfce::protocolo(nfe);
    const auto qr = report::encodeQr(nfe.infNFeSupl.qrCode);
    const Fonte ft = fonte(6.5 * e);
    // Beside the texts the code would be too small to read on a 58 mm roll: there it goes below them.
    const bool lateral = ImprimeQRCodeLateral && f.largura() >= 60;
    // With f.largura() at 72 the code at the side is 30.24 mm and the texts get 40.26; at 50 it
    // goes below at 30 mm. The 45 mm cap holds on A4.
    const double ladoQr = std::min(f.largura() * (lateral ? 0.42 : 0.6), 45.0);
    if (lateral && qr) {
        Desenho &d = f.desenho();
        const double larguraTexto = f.largura() - ladoQr - 1.5;
        // The taller of code and texts sets the row, so a long text cannot run into what follows.
        const double altura = std::max(ladoQr, d.alturaTexto(textos, larguraTexto, ft));
        const double topo = f.reservar(altura + 1);
        d.barras(QRectF(f.esquerda(), topo, ladoQr, ladoQr), qr);
        d.texto(QRectF(f.esquerda() + ladoQr + 1.5, topo, larguraTexto, altura + 0.5), textos, ft);
        return;
    }
    // Reached when the code goes below the texts or when there is no code; in the latter case its
    // caption is left out too.
    f.texto(textos, ft, kCentro);
    if (qr) {
        f.texto(QStringLiteral("Consulta via leitor de QR Code"), ft, kCentro);
        f.barras(qr, ladoQr, ladoQr);
    }
}

} // namespace docprint
