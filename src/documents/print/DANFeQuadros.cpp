// The A4 DANFE's fixed blocks: receipt stub, issuer, DANFE box, access key, recipient, invoices,
// tax totals, carrier, ISSQN, additional data, marks and foot.
#include "documents/dfe/Conversao.h"
#include "documents/print/DANFeMontagem.h"
#include "documents/print/Formatos.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/report/Barcode.h"

#include <QFileInfo>

using namespace dfe;

namespace docprint {

using namespace docfiscal;

namespace {

// Draws the blocks of an A4 DANFE that surround the item table. Each block takes a top in mm and
// returns the top of what follows, so the caller stacks them by passing the result on. Horizontal
// positions are given for a 200 mm portrait width and scaled by x() and w(), while heights stay in
// plain millimetres. The heading and the foot are shared with the continuation sheets for
// additional data. The marks and the foot are placed by given limits and return nothing.
constexpr double kLinha = 7;

// One address format for both issuer and recipient: street, number and complement; the
// municipality and the rest are added by the callers.
QString endereco(const TEndereco &e)
{
    return logradouro(e.xLgr, e.nro, e.xCpl);
}

} // namespace

// Takes 3.2 mm in all. dadosAdicionais() subtracts the same 3.2 from its height, so the two must
// change together.
double DANFeMontagem::titulo(double y, const QString &texto)
{
    m_d.texto(QRectF(m_x0, y + 0.2, m_largura, 3), texto, fonte(5.5, true));
    return y + 3.2;
}

// The stub is 15 mm high, 8 of text and 7 of signature fields, followed by a dashed cut line with
// 1.8 mm on either side. From a top of 5 the cut falls at 21.8 and the next block starts at 23.6.
double DANFeMontagem::canhoto(double y)
{
    const double larguraNumero = w(38);
    const double largura = m_largura - larguraNumero;
    // The seven values go in through a single arg() call, which replaces all markers at once; a
    // "%1" inside a company name is therefore printed and not taken for a marker, as it could be
    // with chained calls.
    const QString recebemos =
        QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA "
                       "ABAIXO. EMISSÃO: %2 VALOR TOTAL: R$ %3 DESTINATÁRIO: %4 - %5 %6-%7")
            .arg(m_nfe.Emit.xNome, data(m_nfe.Ide.dEmi), valor(m_nfe.Total.ICMSTot.vNF), m_nfe.Dest.xNome,
                 endereco(m_nfe.Dest.EnderDest), m_nfe.Dest.EnderDest.xMun, m_nfe.Dest.EnderDest.UF);
    m_d.caixa(QRectF(m_x0, y, largura, 8));
    m_d.texto(QRectF(m_x0 + 0.6, y + 0.4, largura - 1.2, 7.4), recebemos, fonte(5.5));
    m_d.campo(QRectF(m_x0, y + 8, w(40), kLinha), QStringLiteral("DATA DE RECEBIMENTO"), {});
    m_d.campo(QRectF(m_x0 + w(40), y + 8, largura - w(40), kLinha),
              QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), {});
    // Spans both rows of the stub, hence a height of 8 plus one field row.
    const QRectF numero(m_x0 + largura, y, larguraNumero, 8 + kLinha);
    m_d.caixa(numero);
    m_d.texto(numero.adjusted(0.5, 1, -0.5, 0), QStringLiteral("NF-e\nNº %1\nSÉRIE %2")
                                                   .arg(numeroDocumento(m_nfe.Ide.nNF), serieDocumento(m_nfe.Ide.serie)),
              fonte(9, true), kCentro);
    const double corte = y + 8 + kLinha + 1.8;
    m_d.linha(QPointF(m_x0, corte), QPointF(m_x0 + m_largura, corte), 0.6, Qt::DashLine);
    return corte + 1.8;
}

// Advances 46 mm: 32 for the three boxes (80 + 34 + 86 = 200 wide) and two rows of 7. The first
// sheet and the continuations share it, differing in the sheet number.
double DANFeMontagem::cabecalho(double y, int folha, int folhas)
{
    const double altura = 32;
    emitente(y, altura);
    quadroDANFE(m_x0 + w(80), y, w(34), altura, folha, folhas);
    quadroChave(m_x0 + w(114), y, w(86), altura);
    y += altura;
    // A protocol number wins even for a note issued in contingency. The contingency text appears
    // while there is none, and a normal note without protocol leaves the field blank.
    QString protocolo;
    if (!m_nfe.procNFe.nProt.isEmpty())
        protocolo = m_nfe.procNFe.nProt + QStringLiteral(" - ") + dataHora(m_nfe.procNFe.dhRecbto);
    else if (m_nfe.Ide.tpEmis != teNormal)
        protocolo = QStringLiteral("DANFE EM CONTINGÊNCIA");
    m_d.campo(QRectF(m_x0, y, w(114), kLinha), QStringLiteral("NATUREZA DA OPERAÇÃO"), m_nfe.Ide.natOp);
    m_d.campo(QRectF(m_x0 + w(114), y, w(86), kLinha), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), protocolo,
              kCentro, fonte(8, true));
    y += kLinha;
    m_d.campo(QRectF(m_x0, y, w(67), kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL"), m_nfe.Emit.IE);
    m_d.campo(QRectF(m_x0 + w(67), y, w(67), kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIBUT."),
              m_nfe.Emit.IEST);
    m_d.campo(QRectF(m_x0 + w(134), y, w(66), kLinha), QStringLiteral("CNPJ / CPF"),
              formatarCNPJCPF(m_nfe.Emit.CNPJCPF));
    return y + kLinha;
}

double DANFeMontagem::emitente(double y, double altura)
{
    const QRectF quadro(m_x0, y, w(80), altura);
    m_d.caixa(quadro);
    m_d.texto(QRectF(quadro.x() + 0.6, y + 0.3, quadro.width(), 2.5), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"),
              fonte(5));
    QRectF texto = quadro.adjusted(1, 3, -1, -1);
    // A missing file, or one that can't be read as an image, gives a null image, and the issuer's
    // text then uses the full width of the box.
    const QImage logo = QFileInfo::exists(m_cfg.Logo) ? QImage(m_cfg.Logo) : QImage();
    if (!logo.isNull()) {
        m_d.imagem(QRectF(texto.x(), texto.y() + 1, 24, texto.height() - 2), logo);
        // Must come before the name is measured: the logo takes 24 mm plus 1 of gap, and the
        // narrower width may wrap the name onto more lines.
        texto.setLeft(texto.x() + 25);
    }
    const TEndereco &e = m_nfe.Emit.EnderEmit;
    // The trade name replaces the legal name when the setting asks for it and the issuer has one.
    const QString nome = m_cfg.ImprimeNomeFantasia && !m_nfe.Emit.xFant.isEmpty() ? m_nfe.Emit.xFant : m_nfe.Emit.xNome;
    // The measured height pushes the address down, so a name of two or three lines doesn't run
    // into it.
    const double alturaNome = m_d.alturaTexto(nome, texto.width(), fonte(9, true), kCentro);
    m_d.texto(QRectF(texto.x(), texto.y() + 1, texto.width(), alturaNome), nome, fonte(9, true), kCentro);
    QStringList linhas{endereco(e), e.xBairro + QStringLiteral(" - ") + formatarCEP(e.CEP),
                       e.xMun + QStringLiteral(" - ") + e.UF};
    if (!e.fone.isEmpty())
        linhas << QStringLiteral("Fone: ") + formatarFone(e.fone);
    m_d.texto(QRectF(texto.x(), texto.y() + 2 + alturaNome, texto.width(), texto.height() - alturaNome - 2),
              linhas.join(u'\n'), fonte(6.5), kCentro);
    return y + altura;
}

// The parameter x hides the member function x() here, so positions are page millimetres already
// scaled by the caller, and the small offsets inside the box are not scaled again.
double DANFeMontagem::quadroDANFE(double x, double y, double largura, double altura, int folha, int folhas)
{
    m_d.caixa(QRectF(x, y, largura, altura));
    m_d.texto(QRectF(x, y + 0.8, largura, 5), QStringLiteral("DANFE"), fonte(12, true), kCentro);
    m_d.texto(QRectF(x + 1, y + 6, largura - 2, 6), QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA"),
              fonte(5.5), kCentro);
    m_d.texto(QRectF(x + 2, y + 12.5, largura - 12, 6), QStringLiteral("0 - ENTRADA\n1 - SAÍDA"), fonte(6.5));
    // A 6 x 5 mm box for the digit that the legend to its left explains; the legend's width stops
    // 12 mm short of the box's to leave room for it.
    const QRectF tipo(x + largura - 9, y + 13, 6, 5);
    m_d.caixa(tipo);
    m_d.texto(tipo.adjusted(0, 0.5, 0, 0), TipoNFeToStr(m_nfe.Ide.tpNF), fonte(9, true), kCentro);
    // The first arg() fills number and series together; the next two fill the lowest markers left,
    // %3 with the sheet and %4 with the total.
    m_d.texto(QRectF(x, y + 19.5, largura, 12),
              QStringLiteral("Nº %1\nSÉRIE %2\nFOLHA %3/%4")
                  .arg(numeroDocumento(m_nfe.Ide.nNF), serieDocumento(m_nfe.Ide.serie))
                  .arg(folha)
                  .arg(folhas),
              fonte(7.5, true), kCentro);
    return y + altura;
}

// As in quadroDANFE(), x is already a page position. If the key can't be encoded the bars are left
// out, but the box, the key in groups and the consultation text are still drawn.
double DANFeMontagem::quadroChave(double x, double y, double largura, double altura)
{
    m_d.caixa(QRectF(x, y, largura, altura));
    // Code 128 of the key: its digit runs in set C, the letters of an alphanumeric CNPJ in set B;
    // the human text goes in its own field below.
    if (auto padrao = report::encodeCode128(m_chave)) {
        padrao->humanText.clear();
        m_d.barras(QRectF(x + 2, y + 1.2, largura - 4, 10.5), padrao);
    }
    m_d.campo(QRectF(x, y + 12.5, largura, kLinha), QStringLiteral("CHAVE DE ACESSO"), FormatarChaveEmGrupos(m_chave),
              kCentro, fonte(7.5, true));
    m_d.texto(QRectF(x + 1, y + 21, largura - 2, altura - 21.5),
              QStringLiteral("Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou "
                             "no site da Sefaz Autorizadora"),
              fonte(7), kCentro);
    return y + altura;
}

// Three rows whose widths each add up to 200: 120 + 50 + 30, 100 + 45 + 25 + 30 and 80 + 40 + 10 +
// 40 + 30. With the title the block advances 24.2 mm.
double DANFeMontagem::destinatario(double y)
{
    const TDest &d = m_nfe.Dest;
    const TEndereco &e = d.EnderDest;
    y = titulo(y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
    m_d.campo(QRectF(x(0), y, w(120), kLinha), QStringLiteral("NOME / RAZÃO SOCIAL"), d.xNome);
    // A recipient without CNPJ or CPF shows the foreign identification, unformatted.
    m_d.campo(QRectF(x(120), y, w(50), kLinha), QStringLiteral("CNPJ / CPF"),
              d.CNPJCPF.isEmpty() ? d.idEstrangeiro : formatarCNPJCPF(d.CNPJCPF), kCentro);
    m_d.campo(QRectF(x(170), y, w(30), kLinha), QStringLiteral("DATA DA EMISSÃO"), data(m_nfe.Ide.dEmi), kCentro);
    y += kLinha;
    m_d.campo(QRectF(x(0), y, w(100), kLinha), QStringLiteral("ENDEREÇO"), endereco(e));
    m_d.campo(QRectF(x(100), y, w(45), kLinha), QStringLiteral("BAIRRO / DISTRITO"), e.xBairro);
    m_d.campo(QRectF(x(145), y, w(25), kLinha), QStringLiteral("CEP"), formatarCEP(e.CEP), kCentro);
    m_d.campo(QRectF(x(170), y, w(30), kLinha), QStringLiteral("DATA DA SAÍDA/ENTRADA"), data(m_nfe.Ide.dSaiEnt),
              kCentro);
    y += kLinha;
    m_d.campo(QRectF(x(0), y, w(80), kLinha), QStringLiteral("MUNICÍPIO"), e.xMun);
    m_d.campo(QRectF(x(80), y, w(40), kLinha), QStringLiteral("FONE / FAX"), formatarFone(e.fone), kCentro);
    m_d.campo(QRectF(x(120), y, w(10), kLinha), QStringLiteral("UF"), e.UF, kCentro);
    m_d.campo(QRectF(x(130), y, w(40), kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL"), d.IE, kCentro);
    // The time is read from the exit date when that is valid, otherwise from the separate exit
    // time. With neither, the field stays blank instead of formatting an invalid time.
    const QDateTime saida = m_nfe.Ide.dSaiEnt.isValid() ? m_nfe.Ide.dSaiEnt : m_nfe.Ide.hSaiEnt;
    m_d.campo(QRectF(x(170), y, w(30), kLinha), QStringLiteral("HORA DA SAÍDA/ENTRADA"),
              m_nfe.Ide.dSaiEnt.isValid() || m_nfe.Ide.hSaiEnt.isValid() ? hora(saida) : QString(), kCentro);
    return y + kLinha;
}

// Shows the instalments, or the means of payment when there are none, never both. With neither it
// returns the top unchanged, so its height varies from zero upwards with the note.
double DANFeMontagem::fatura(double y)
{
    QStringList partes;
    for (int i = 0; i < m_nfe.Cobr.Dup.Count(); ++i) {
        const TDupCollectionItem &dup = m_nfe.Cobr.Dup[i];
        partes << QStringLiteral("Num. %1\nVenc. %2\nValor R$ %3").arg(dup.nDup, data(dup.dVenc), valor(dup.vDup));
    }
    QString legenda = QStringLiteral("FATURA / DUPLICATAS");
    if (partes.isEmpty()) {
        legenda = QStringLiteral("PAGAMENTO");
        for (int i = 0; i < m_nfe.pag.Count(); ++i) {
            const TpagCollectionItem &p = m_nfe.pag[i];
            partes << DescricaoFormaPagamento(p.tPag, p.xPag) + QStringLiteral("\nR$ ") + valor(p.vPag);
        }
    }
    if (partes.isEmpty())
        return y;
    y = titulo(y, legenda);
    const int porLinha = 6;
    const double largura = m_largura / porLinha;
    for (int i = 0; i < partes.size(); ++i) {
        // Column is the remainder and row the quotient of the division by six: entry index 7 lands
        // in the second column of the second row.
        const QRectF celula(m_x0 + (i % porLinha) * largura, y + (i / porLinha) * 8.5, largura, 8.5);
        m_d.caixa(celula, 0.8);
        m_d.texto(celula.adjusted(0.8, 0.5, -0.5, 0), partes[i], fonte(6));
    }
    // Rounds the rows up: eight entries give (8 + 5) / 6 = 2 rows, 17 mm; six give (6 + 5) / 6 = 1
    // row, 8.5 mm.
    return y + ((partes.size() + porLinha - 1) / porLinha) * 8.5;
}

double DANFeMontagem::impostos(double y)
{
    const TICMSTot &t = m_nfe.Total.ICMSTot;
    y = titulo(y, QStringLiteral("CÁLCULO DO IMPOSTO"));
    // Switches off the value alone; the field and its legend remain, so the other columns don't
    // move.
    const bool tributos = m_cfg.ImprimeTributos != trbNenhum;
    const std::pair<QString, QString> linha1[] = {
        {QStringLiteral("BASE DE CÁLC. DO ICMS"), valor(t.vBC)},
        {QStringLiteral("VALOR DO ICMS"), valor(t.vICMS)},
        {QStringLiteral("BASE DE CÁLC. ICMS S.T."), valor(t.vBCST)},
        {QStringLiteral("VALOR DO ICMS SUBST."), valor(t.vST)},
        {QStringLiteral("V. APROX. TRIBUTOS"), tributos ? valor(t.vTotTrib) : QString()},
        {QStringLiteral("VALOR TOTAL DOS PRODUTOS"), valor(t.vProd)}};
    const std::pair<QString, QString> linha2[] = {
        {QStringLiteral("VALOR DO FRETE"), valor(t.vFrete)},
        {QStringLiteral("VALOR DO SEGURO"), valor(t.vSeg)},
        {QStringLiteral("DESCONTO"), valor(t.vDesc)},
        {QStringLiteral("OUTRAS DESPESAS"), valor(t.vOutro)},
        {QStringLiteral("VALOR TOTAL DO IPI"), valor(t.vIPI)},
        {QStringLiteral("VALOR TOTAL DA NOTA"), valor(t.vNF)}};
    // Both arrays are walked with one index, so each needs exactly six entries. Dividing by 6.0
    // keeps the fraction: the second column starts at 33.33, not 33. Index 5 of the lower row, the
    // note's total, is in bold.
    for (int i = 0; i < 6; ++i) {
        m_d.campo(QRectF(x(i * 200 / 6.0), y, w(200 / 6.0), kLinha), linha1[i].first, linha1[i].second, kDireita);
        m_d.campo(QRectF(x(i * 200 / 6.0), y + kLinha, w(200 / 6.0), kLinha), linha2[i].first, linha2[i].second,
                  kDireita, fonte(8, i == 5));
    }
    return y + 2 * kLinha;
}

// Two rows for the carrier and its vehicle, one for the volumes, each with widths adding up to
// 200. The block is drawn in full even when the note names no carrier, with the missing fields
// blank.
double DANFeMontagem::transporte(double y)
{
    const TTransp &t = m_nfe.Transp;
    y = titulo(y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    m_d.campo(QRectF(x(0), y, w(70), kLinha), QStringLiteral("NOME / RAZÃO SOCIAL"), t.Transporta.xNome);
    m_d.campo(QRectF(x(70), y, w(32), kLinha), QStringLiteral("FRETE POR CONTA"),
              ModalidadeFreteToStr(t.modFrete) + QStringLiteral("-") + DescricaoModalidadeFrete(t.modFrete, ve400),
              kEsquerda, fonte(6.5));
    m_d.campo(QRectF(x(102), y, w(20), kLinha), QStringLiteral("CÓDIGO ANTT"), t.veicTransp.RNTC, kCentro);
    m_d.campo(QRectF(x(122), y, w(22), kLinha), QStringLiteral("PLACA DO VEÍCULO"), t.veicTransp.placa, kCentro);
    m_d.campo(QRectF(x(144), y, w(8), kLinha), QStringLiteral("UF"), t.veicTransp.UF, kCentro);
    m_d.campo(QRectF(x(152), y, w(48), kLinha), QStringLiteral("CNPJ / CPF"), formatarCNPJCPF(t.Transporta.CNPJCPF),
              kCentro);
    y += kLinha;
    m_d.campo(QRectF(x(0), y, w(102), kLinha), QStringLiteral("ENDEREÇO"), t.Transporta.xEnder);
    m_d.campo(QRectF(x(102), y, w(42), kLinha), QStringLiteral("MUNICÍPIO"), t.Transporta.xMun);
    m_d.campo(QRectF(x(144), y, w(8), kLinha), QStringLiteral("UF"), t.Transporta.UF, kCentro);
    m_d.campo(QRectF(x(152), y, w(48), kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL"), t.Transporta.IE, kCentro);
    y += kLinha;
    // Several volume groups print as one line: their counts and weights added, the first one's marks.
    int quantidadeVol = 0;
    base::Currency bruto, liquido;
    // Two groups of 3 and 2 volumes weighing 10.5 and 4.5 print as quantity 5 and weight 15.
    for (int i = 0; i < t.Vol.Count(); ++i) {
        quantidadeVol += t.Vol[i].qVol;
        bruto = bruto + t.Vol[i].pesoB;
        liquido = liquido + t.Vol[i].pesoL;
    }
    // An empty volume to refer to when the list has none, so that index 0 isn't read. It must stay
    // in the same scope as the reference below, which may point to it.
    const TVolCollectionItem vazio;
    const TVolCollectionItem &vol = t.Vol.Count() > 0 ? t.Vol[0] : vazio;
    // Tests the list and not the sum: no groups leaves the field blank, while groups adding up to
    // zero print 0. The weights follow the same rule.
    m_d.campo(QRectF(x(0), y, w(25), kLinha), QStringLiteral("QUANTIDADE"),
              t.Vol.Count() > 0 ? QString::number(quantidadeVol) : QString(), kDireita);
    m_d.campo(QRectF(x(25), y, w(40), kLinha), QStringLiteral("ESPÉCIE"), vol.esp);
    m_d.campo(QRectF(x(65), y, w(37), kLinha), QStringLiteral("MARCA"), vol.marca);
    m_d.campo(QRectF(x(102), y, w(42), kLinha), QStringLiteral("NUMERAÇÃO"), vol.nVol);
    m_d.campo(QRectF(x(144), y, w(28), kLinha), QStringLiteral("PESO BRUTO"),
              t.Vol.Count() > 0 ? valor(bruto, 3) : QString(), kDireita);
    m_d.campo(QRectF(x(172), y, w(28), kLinha), QStringLiteral("PESO LÍQUIDO"),
              t.Vol.Count() > 0 ? valor(liquido, 3) : QString(), kDireita);
    return y + kLinha;
}

// Opens its own page, so it must run after the previous sheet is finished. The text is expected
// already cut to size; nothing here carries an excess over to another sheet.
void DANFeMontagem::continuacaoAdicionais(int folha, int folhas, const QString &texto)
{
    m_d.novaPagina(m_larguraPagina, m_alturaPagina);
    const double y = titulo(cabecalho(m_cfg.MargemSuperior, folha, folhas),
                            QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"));
    // The box ends 4 mm above m_base and the foot takes the last 3, which leaves 1 mm between
    // them: with a base of 292, the box stops at 288 and the foot starts at 289.
    m_d.campo(QRectF(x(0), y, w(200 * 2 / 3.0), m_base - 4 - y), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), texto,
              kEsquerda, fonte(6));
    m_d.campo(QRectF(x(200 * 2 / 3.0), y, w(200 / 3.0), m_base - 4 - y), QStringLiteral("RESERVADO AO FISCO"), {});
    rodape();
}

// A service value or a tax value is enough; a calculation base alone doesn't bring up the block.
bool DANFeMontagem::temISSQN() const
{
    return !m_nfe.Total.ISSQNtot.vServ.isZero() || !m_nfe.Total.ISSQNtot.vISS.isZero();
}

double DANFeMontagem::issqn(double y)
{
    // The 1 mm gap is kept in both cases: without ISSQN the block advances 1 mm, with it 1 + 3.2 +
    // 7 = 11.2. Space reserved for this block has to follow the same test.
    if (!temISSQN())
        return y + 1;
    const TISSQNtot &t = m_nfe.Total.ISSQNtot;
    y = titulo(y + 1, QStringLiteral("CÁLCULO DO ISSQN"));
    m_d.campo(QRectF(x(0), y, w(50), kLinha), QStringLiteral("INSCRIÇÃO MUNICIPAL"), m_nfe.Emit.IM);
    m_d.campo(QRectF(x(50), y, w(50), kLinha), QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), valor(t.vServ), kDireita);
    m_d.campo(QRectF(x(100), y, w(50), kLinha), QStringLiteral("BASE DE CÁLCULO DO ISSQN"), valor(t.vBC), kDireita);
    m_d.campo(QRectF(x(150), y, w(50), kLinha), QStringLiteral("VALOR DO ISSQN"), valor(t.vISS), kDireita);
    return y + kLinha;
}

// Joins what exists in a fixed order: tax authority's text, taxpayer's text, named observations,
// taxes and contingency. Texts of blanks alone are dropped, so they leave no empty "; ".
QString DANFeMontagem::textoAdicional() const
{
    QStringList partes;
    if (!m_nfe.InfAdic.infAdFisco.trimmed().isEmpty())
        partes << m_nfe.InfAdic.infAdFisco.trimmed();
    if (!m_nfe.InfAdic.infCpl.trimmed().isEmpty())
        partes << m_nfe.InfAdic.infCpl.trimmed();
    for (int i = 0; i < m_nfe.InfAdic.obsCont.Count(); ++i)
        partes << m_nfe.InfAdic.obsCont[i].xCampo + QStringLiteral(": ") + m_nfe.InfAdic.obsCont[i].xTexto;
    // The three amounts come from the print settings, not from the note, so they have to be set
    // for the note being printed.
    if (m_cfg.ImprimeTributos == trbSeparadamente)
        partes << QStringLiteral("Valor aproximado dos tributos: Federal R$ %1, Estadual R$ %2, Municipal R$ %3")
                      .arg(valor(m_cfg.vTribFed), valor(m_cfg.vTribEst), valor(m_cfg.vTribMun));
    // Needs a valid contingency date as well as the emission type; without the date the
    // justification isn't printed either.
    if (m_nfe.Ide.tpEmis != teNormal && m_nfe.Ide.dhCont.isValid())
        partes << QStringLiteral("Entrada em contingência: %1 Justificativa: %2")
                      .arg(dataHora(m_nfe.Ide.dhCont), m_nfe.Ide.xJust);
    return partes.join(QStringLiteral("; "));
}

// The height includes the title: 25 gives a box of 21.8, and the return is exactly y + altura. The
// first piece of the divided text goes here, so m_adicionais must be filled beforehand; if it is
// empty the box is blank.
double DANFeMontagem::dadosAdicionais(double y, double altura)
{
    y = titulo(y, QStringLiteral("DADOS ADICIONAIS"));
    const double h = altura - 3.2;
    m_d.campo(QRectF(x(0), y, w(200 * 2 / 3.0), h), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"),
              m_adicionais.value(0), kEsquerda, fonte(6));
    m_d.campo(QRectF(x(200 * 2 / 3.0), y, w(200 / 3.0), h), QStringLiteral("RESERVADO AO FISCO"), {});
    return y + h;
}

void DANFeMontagem::marcas(double topo, double base)
{
    const QRectF area(m_x0 + 2, topo, m_largura - 4, base - topo);
    const QColor cinza(185, 185, 185);
    // Starts a third of the way down the area, and each mark moves y past itself. For an area from
    // 100 to 250, the test mark starts at 150, contingency at 174 and cancellation at 194; without
    // the first two, cancellation starts at 150.
    double y = area.y() + area.height() / 3;
    if (m_nfe.Ide.tpAmb == taHomologacao) {
        m_d.texto(QRectF(area.x(), y, area.width(), 16), QStringLiteral("SEM VALOR FISCAL"), fonte(40, true), kCentro,
                  cinza);
        m_d.texto(QRectF(area.x(), y + 16, area.width(), 6),
                  QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"), fonte(12, true), kCentro, cinza);
        // Covers the 16 + 6 mm just drawn plus 2 of gap; the 20 after the contingency mark
        // likewise covers 12 + 6 plus 2.
        y += 24;
    }
    if (m_nfe.Ide.tpEmis != teNormal) {
        m_d.texto(QRectF(area.x(), y, area.width(), 12), QStringLiteral("DANFE EM CONTINGÊNCIA"), fonte(28, true),
                  kCentro, cinza);
        m_d.texto(QRectF(area.x(), y + 12, area.width(), 6),
                  QStringLiteral("IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS"), fonte(12, true), kCentro, cinza);
        y += 20;
    }
    // Asks the settings object about this note instead of testing a status here; red sets this
    // mark apart from the grey ones.
    if (m_cfg.Cancelada(m_nfe))
        m_d.texto(QRectF(area.x(), y, area.width(), 18), QStringLiteral("NF-e CANCELADA"), fonte(44, true), kCentro,
                  QColor(220, 60, 60));
}

// Writes in the last 3 mm above m_base, so blocks have to end above that strip. The print time is
// read from the clock on each call, and the configured text is added after it when there is one.
void DANFeMontagem::rodape()
{
    const QString impresso = QStringLiteral("DATA E HORA DA IMPRESSÃO: %1").arg(dataHora(base::Clock::now()));
    const QString texto = m_cfg.TextoRodape().isEmpty() ? impresso : impresso + QStringLiteral("   ") + m_cfg.TextoRodape();
    m_d.texto(QRectF(m_x0, m_base - 3, m_largura, 3), texto, fonte(5.5, false), kDireita);
}

} // namespace docprint
