// The DACTE's blocks.
#include "documents/print/DACTeMontagem.h"

#include "documents/cte/component/DAZuCTe.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/print/Formatos.h"

namespace docprint {

using namespace cte;

namespace {

// One field row's height, taken from FolhasTransporte so that the receipt stub, the heading's
// fields, the taker's box and the height budget in alturaAbaixoDaLista stay in step when the row
// height changes.
constexpr double kL = FolhasTransporte::kLinha;
// Has to hold up to five lines of textoParte at font size 6.5; partes stacks two of these boxes,
// so the block takes 38.
constexpr double kParte = 19;   // a party's box
// Counted in alturaAbaixoDaLista and drawn by observacoes; both read this constant, so the space
// reserved and the space used cannot drift apart.
constexpr double kObs = 14;     // the observations' box

// Without a town the state stands alone, so no lone dash is printed: "Curitiba" and "PR" give
// "Curitiba - PR", an empty town and "PR" give "PR".
QString municipioUF(const QString &xMun, const QString &UF)
{
    return xMun.isEmpty() ? UF : xMun + QStringLiteral(" - ") + UF;
}

// The lines of a party's box: name, address, town, document and state registration, phone.
QString textoParte(const QString &nome, const TEndereco &e, const QString &documento, const QString &ie,
                   const QString &fone)
{
    // The name decides whether the party exists: without it the text is empty, and partes still
    // draws the box with its legend, which keeps the two-by-two grid whole.
    if (nome.isEmpty())
        return {};
    // The district and the CEP bring their separators along only when present; a CEP of 0 counts
    // as not given. The document and registration line is printed even when both values are empty.
    QStringList l{nome, logradouro(e.xLgr, e.nro, e.xCpl) + (e.xBairro.isEmpty() ? QString() : QStringLiteral(" - ") + e.xBairro),
                  municipioUF(e.xMun, e.UF) + (e.CEP ? QStringLiteral("   CEP: ") + formatarCEP(e.CEP) : QString()),
                  QStringLiteral("CNPJ/CPF: %1   IE: %2").arg(formatarCNPJCPF(documento), ie)};
    // One of the two values is enough for the line, so a phone without a country still prints the
    // PAÍS label with nothing after it.
    if (!e.xPais.isEmpty() || !fone.isEmpty())
        l << QStringLiteral("PAÍS: %1   FONE: %2").arg(e.xPais, formatarFone(fone));
    // The newline is also what tomador relies on: it replaces each one with spaces to set the same
    // text on a single line.
    return l.join(u'\n');
}

QString serieNumero(const QString &serie, const QString &numero)
{
    // Series "1" and number "123" give "1/123"; without a series the number stands alone, with no
    // leading slash.
    if (serie.isEmpty())
        return numero;
    return serie + u'/' + numero;
}

} // namespace

// m_f is built on the same canvas d, so blocks drawn through m_f and those drawn directly through
// m_d land on the same sheet. The key keeps only the digits of the infCTe Id, dropping its letter
// prefix.
DACTeMontagem::DACTeMontagem(Desenho &d, const TCTe &cte, const TDAZuCTeDACTEClass &cfg, const TDAZuDFeReport &saida)
    : m_d(d), m_cte(cte), m_cfg(cfg), m_f(d, saida), m_chave(dfe::SomenteNumeros(cte.infCTe.Id))
{
}

// Reserves the room that observacoes, modal and seguro take under the first sheet's list. It is
// worked out before they are drawn, so a row added to one of them has to be added here too, or the
// last block runs past the sheet's base.
double DACTeMontagem::alturaAbaixoDaLista() const
{
    // The title plus one row per policy, at least one because seguro prints a blank row when there
    // are none; the CT-e OS has no insurance block. Three policies take 3.6 + 3 * kL.
    const double seguro = os() ? 0 : 3.6 + kL * std::max<qsizetype>(1, m_cte.infCTeNorm.seg.Count());
    // In order: the observations' title and box, the modal's title and its two rows, the
    // insurance, and 1 of slack.
    return 3.6 + kObs + 3.6 + kL * 2 + seguro + 1;
}

// Each block method takes the top y and returns the y below what it drew, so the nested calls run
// from the inside out and their nesting is the order on paper. The fixed blocks of the first sheet
// come first, the space left sets the number of sheets, and only then are the heading, the list
// and the blocks below it drawn.
void DACTeMontagem::desenhar()
{
    // Collected before anything is drawn, because the row count decides the number of sheets.
    const std::vector<LinhaDocumento> linhas = documentos();
    const QList<ColunaDocumento> colunas{{QStringLiteral("TIPO DOC"), 0.14},
                                         {os() ? QStringLiteral("DOCUMENTO / CHAVE DO BP-e")
                                               : QStringLiteral("CNPJ/CPF EMITENTE / CHAVE DE ACESSO"),
                                          0.64},
                                         {QStringLiteral("SÉRIE/Nº DOCUMENTO"), 0.22, kDireita}};
    // The first sheet's list takes what its blocks leave; the next sheets repeat the heading only.
    // The heading carries "FOLHA n/m", so it is drawn once the list has told m.
    m_f.novaFolha();
    double y = m_f.topo();
    // The optional stub pushes the rest of the first sheet down, and the list pays for it with
    // fewer rows.
    if (m_cfg.ExibeResumoCanhoto)
        y = canhoto(y);
    const double topoPrimeira = y;
    // The 36 skipped here is the heading's height, left blank until the sheet count is known. It
    // must equal altura in cabecalho, or the heading overlaps this block or leaves a gap.
    y = prestacao(y + 36);
    if (os())
        y = servicoOS(tomador(y));
    else
        y = tomador(partes(y));
    y = icms(valores(carga(y)));
    PaginacaoLista pag;
    pag.linhas = int(linhas.size());
    // What remains between the blocks above and the ones reserved below, less 3.6 for the list's
    // own title.
    const double alturaLista = m_f.base() - alturaAbaixoDaLista() - y - 3.6;
    pag.primeira = FolhasTransporte::cabemNaLista(alturaLista);
    // A continuation sheet carries only the heading (36), the title (3.6) and the list, with 1 of
    // slack, so it holds more rows than the first one.
    const double alturaOutras = m_f.base() - (m_f.topo() + 36) - 3.6 - 1;
    // The floor of 2 keeps a continuation sheet from being given no rows, which would leave the
    // paging unable to advance.
    pag.porFolha = std::max(FolhasTransporte::cabemNaLista(alturaOutras), 2);
    const int folhas = pag.folhas();
    // Goes back to the gap left at the top of the first sheet; the returned y is dropped because y
    // already stands below the later blocks.
    cabecalho(topoPrimeira, 1, folhas);
    y = m_f.titulo(y, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"));
    auto [ini, fim] = pag.faixa(1);
    // The marks go over the document list, the sheet's widest box, leaving the fields readable.
    marcas(y, y + alturaLista);
    y = m_f.lista(y, alturaLista, colunas, linhas, ini, fim);
    // Drawn from the inside out: observations, then modal, then insurance, the three blocks
    // alturaAbaixoDaLista has reserved room for.
    y = seguro(modal(observacoes(y)));
    m_f.rodape();
    // Sheet 1 is already done, so a list that fits there skips this loop. Sheets are counted from
    // 1, as pag.faixa expects.
    for (int folha = 2; folha <= folhas; ++folha) {
        m_f.novaFolha();
        double yf = cabecalho(m_f.topo(), folha, folhas);
        yf = m_f.titulo(yf, QStringLiteral("DOCUMENTOS ORIGINÁRIOS (CONTINUAÇÃO)"));
        std::tie(ini, fim) = pag.faixa(folha);
        marcas(yf, yf + alturaOutras);
        m_f.lista(yf, alturaOutras, colunas, linhas, ini, fim);
        m_f.rodape();
    }
}

// The receipt stub: on the left 80% the declaration, 6 high, over three blank fields to fill in by
// hand (30%, 20% and 30%), and on the right 20% the number and series beside both.
double DACTeMontagem::canhoto(double y)
{
    const double w = m_f.largura();
    const double x0 = m_f.esquerda();
    m_d.caixa(QRectF(x0, y, w * 0.8, 6));
    m_d.texto(QRectF(x0 + 0.6, y + 0.5, w * 0.8 - 1.2, 5.5),
              QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU POR "
                             "CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"),
              fonte(6));
    m_d.campo(QRectF(x0, y + 6, w * 0.3, kL), QStringLiteral("NOME"), {});
    m_d.campo(QRectF(x0 + w * 0.3, y + 6, w * 0.2, kL), QStringLiteral("RG"), {});
    m_d.campo(QRectF(x0 + w * 0.5, y + 6, w * 0.3, kL), QStringLiteral("ASSINATURA / CARIMBO"), {});
    const QRectF numero(x0 + w * 0.8, y, w * 0.2, 6 + kL);
    m_d.caixa(numero);
    m_d.texto(numero.adjusted(0.5, 1, -0.5, 0),
              QStringLiteral("CT-e\nNº %1\nSÉRIE %2").arg(numeroDocumento(m_cte.ide.nCT), serieDocumento(m_cte.ide.serie)),
              fonte(8, true), kCentro);
    // The dashed cutting line has 1.8 of space on either side, so the stub takes 6 + kL + 3.6
    // before the next block starts.
    const double corte = y + 6 + kL + 1.8;
    m_d.linha(QPointF(x0, corte), QPointF(x0 + w, corte), 0.6, Qt::DashLine);
    return corte + 1.8;
}

// Four boxes side by side fill the width: issuer 30%, document data 20%, access key 38% and QR
// code 12%. Widening one means narrowing another.
double DACTeMontagem::cabecalho(double y, int folha, int folhas)
{
    // Repeated as a plain 36 in desenhar, for the gap on the first sheet and for the list height
    // on the others; change them together.
    const double altura = 36;
    const TEmit &e = m_cte.Emit;
    const TEnderEmit &en = e.enderEmit;
    QStringList linhas{logradouro(en.xLgr, en.nro, en.xCpl), en.xBairro + QStringLiteral(" - CEP: ") + formatarCEP(en.CEP),
                       municipioUF(en.xMun, en.UF),
                       QStringLiteral("CNPJ: %1   IE: %2").arg(formatarCNPJCPF(e.CNPJ), e.IE)};
    if (!en.fone.isEmpty())
        linhas << QStringLiteral("Fone: ") + formatarFone(en.fone);
    m_f.emitente(QRectF(m_f.x(0), y, m_f.largura() * 0.30, altura), e.xNome, linhas);

    const QRectF quadro(m_f.x(0.30), y, m_f.largura() * 0.20, altura);
    m_d.caixa(quadro);
    m_d.texto(QRectF(quadro.x(), y + 0.8, quadro.width(), 5), os() ? QStringLiteral("DACTE OS") : QStringLiteral("DACTE"),
              fonte(12, true), kCentro);
    m_d.texto(QRectF(quadro.x() + 1, y + 6, quadro.width() - 2, 6),
              os() ? QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico para Outros Serviços")
                   : QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"),
              fonte(5.5), kCentro);
    // The frame is split into quarters: model 1, series 1 and number 2 in the first row, sheet 1.4
    // and date 2.6 in the second, each row adding up to 4.
    const double q = quadro.width() / 4;
    m_d.campo(QRectF(quadro.x(), y + 13, q, kL), QStringLiteral("MODELO"), QString::number(m_cte.ide.modelo), kCentro);
    m_d.campo(QRectF(quadro.x() + q, y + 13, q, kL), QStringLiteral("SÉRIE"), serieDocumento(m_cte.ide.serie), kCentro);
    m_d.campo(QRectF(quadro.x() + 2 * q, y + 13, 2 * q, kL), QStringLiteral("NÚMERO"), numeroDocumento(m_cte.ide.nCT),
              kCentro);
    m_d.campo(QRectF(quadro.x(), y + 13 + kL, q * 1.4, kL), QStringLiteral("FOLHA"),
              QStringLiteral("Folha %1/%2").arg(folha).arg(folhas), kCentro, fonte(6.5));
    m_d.campo(QRectF(quadro.x() + q * 1.4, y + 13 + kL, q * 2.6, kL), QStringLiteral("DATA E HORA DE EMISSÃO"),
              dataHora(m_cte.ide.dhEmi), kCentro, fonte(6.5));
    // Takes what the title area (13) and the two field rows leave of the 36, so a larger kL
    // shrinks this field first.
    m_d.campo(QRectF(quadro.x(), y + 13 + 2 * kL, quadro.width(), altura - 13 - 2 * kL), QStringLiteral("MODAL"),
              dfe::ModalToDescricao(m_cte.ide.modal), kCentro, fonte(7, true));

    // Stays empty until the CT-e has a protocol number, so that a date without its number is not
    // printed.
    QString protocolo;
    if (!m_cte.procCTe.nProt.isEmpty())
        protocolo = m_cte.procCTe.nProt + QStringLiteral(" - ") + dataHora(m_cte.procCTe.dhRecbto);
    m_f.chave(QRectF(m_f.x(0.50), y, m_f.largura() * 0.38, altura), m_chave,
              QStringLiteral("Consulta de autenticidade no portal nacional do CT-e, no site da Sefaz Autorizadora, ou "
                             "em http://www.cte.fazenda.gov.br"),
              protocolo);
    m_f.qrCode(QRectF(m_f.x(0.88), y, m_f.largura() * 0.12, altura), m_cte.infCTeSupl.qrCodCTe);
    return y + altura;
}

double DACTeMontagem::prestacao(double y)
{
    const TIde &i = m_cte.ide;
    // Where the taker is recorded depends on the document: its own group in the CT-e OS, toma4
    // when that group carries a CNPJ or CPF, else the role in toma03. tomador makes the same
    // choice, and the two must agree or the sheet names two different takers.
    const TpcteTomador toma = os() ? m_cte.toma.Toma : (i.toma4.CNPJCPF.isEmpty() ? i.toma03.Toma : i.toma4.toma);
    y = m_f.campos(y,
                   {{QStringLiteral("TIPO DO CT-E"), TipoCTeToDescricao(i.tpCTe)},
                    {QStringLiteral("TIPO DO SERVIÇO"), TipoServicoToDescricao(i.tpServ)},
                    {QStringLiteral("TOMADOR DO SERVIÇO"), os() ? QString() : TomadorToDescricao(toma)},
                    {QStringLiteral("FORMA DE PAGAMENTO"), FormaPagamentoCTeToDescricao(i.forPag)}},
                   {0.25, 0.25, 0.25, 0.25});
    y = m_f.campos(y, {{QStringLiteral("CFOP - NATUREZA DA PRESTAÇÃO"), QStringLiteral("%1 - %2").arg(i.CFOP).arg(i.natOp)}},
                   {1.0});
    return m_f.campos(y,
                      {{QStringLiteral("INÍCIO DA PRESTAÇÃO"), municipioUF(i.xMunIni, i.UFIni)},
                       {QStringLiteral("TÉRMINO DA PRESTAÇÃO"), municipioUF(i.xMunFim, i.UFFim)}},
                      {0.5, 0.5});
}

double DACTeMontagem::partes(double y)
{
    const double w = m_f.largura() / 2;
    // Column 0 is the left half and column 1 the right half; the row comes from the y passed in.
    auto caixa = [&](int coluna, double topo, const QString &legenda, const QString &texto) {
        m_d.campo(QRectF(m_f.x(0) + coluna * w, topo, w, kParte), legenda, texto, kEsquerda, fonte(6.5));
    };
    const TRem &r = m_cte.rem;
    const TDest &d = m_cte.dest;
    const TExped &e = m_cte.exped;
    const TReceb &rc = m_cte.receb;
    caixa(0, y, QStringLiteral("REMETENTE"), textoParte(r.xNome, r.enderReme, r.CNPJCPF, r.IE, r.fone));
    caixa(1, y, QStringLiteral("DESTINATÁRIO"), textoParte(d.xNome, d.enderDest, d.CNPJCPF, d.IE, d.fone));
    y += kParte;
    caixa(0, y, QStringLiteral("EXPEDIDOR"), textoParte(e.xNome, e.enderExped, e.CNPJCPF, e.IE, e.fone));
    caixa(1, y, QStringLiteral("RECEBEDOR"), textoParte(rc.xNome, rc.enderReceb, rc.CNPJCPF, rc.IE, rc.fone));
    return y + kParte;
}

double DACTeMontagem::tomador(double y)
{
    // The taker is one of the parties (toma3), someone else (toma4), or in the CT-e OS its own group.
    QString nome, documento, ie, fone;
    TEndereco e;
    if (os()) {
        nome = m_cte.toma.xNome, documento = m_cte.toma.CNPJCPF, ie = m_cte.toma.IE, fone = m_cte.toma.fone;
        e = m_cte.toma.enderToma;
    } else if (!m_cte.ide.toma4.CNPJCPF.isEmpty()) {
        const TToma4 &t = m_cte.ide.toma4;
        nome = t.xNome, documento = t.CNPJCPF, ie = t.IE, fone = t.fone, e = t.enderToma;
    } else {
        // Only the role is stored in toma03, so the data is fetched from that party's own group;
        // the sender also serves as the default for roles without a case. The phone is not filled
        // in, since the short form printed for these roles does not show it.
        switch (m_cte.ide.toma03.Toma) {
        case tmExpedidor:
            nome = m_cte.exped.xNome, documento = m_cte.exped.CNPJCPF, ie = m_cte.exped.IE, e = m_cte.exped.enderExped;
            break;
        case tmRecebedor:
            nome = m_cte.receb.xNome, documento = m_cte.receb.CNPJCPF, ie = m_cte.receb.IE, e = m_cte.receb.enderReceb;
            break;
        case tmDestinatario:
            nome = m_cte.dest.xNome, documento = m_cte.dest.CNPJCPF, ie = m_cte.dest.IE, e = m_cte.dest.enderDest;
            break;
        default:
            nome = m_cte.rem.xNome, documento = m_cte.rem.CNPJCPF, ie = m_cte.rem.IE, e = m_cte.rem.enderReme;
        }
    }
    // The taker that is also a party above is named, not repeated in full.
    const bool repetido = !os() && m_cte.ide.toma4.CNPJCPF.isEmpty();
    // A named party prints as its role with the document in brackets; a taker of its own prints in
    // full, with the lines of textoParte flattened because this box is only kL + 3 high.
    const QString texto =
        repetido ? QStringLiteral("%1 (%2)").arg(TomadorToDescricao(m_cte.ide.toma03.Toma), formatarCNPJCPF(documento))
                 : textoParte(nome, e, documento, ie, fone).replace(u'\n', QStringLiteral("   "));
    m_d.campo(QRectF(m_f.x(0), y, m_f.largura(), kL + 3), QStringLiteral("TOMADOR DO SERVIÇO"), texto, kEsquerda,
              fonte(6.5));
    return y + kL + 3;
}

double DACTeMontagem::servicoOS(double y)
{
    const TInfServico &s = m_cte.infCTeNorm.infServico;
    y = m_f.titulo(y, QStringLiteral("INFORMAÇÕES DA PRESTAÇÃO DO SERVIÇO"));
    QStringList percurso;
    // The states keep the order of the list, giving for instance "SP > PR > SC".
    for (int i = 0; i < m_cte.ide.infPercurso.Count(); ++i)
        percurso << m_cte.ide.infPercurso[i].UFPer;
    return m_f.campos(y,
                      {{QStringLiteral("DESCRIÇÃO DO SERVIÇO PRESTADO"), s.xDescServ},
                       {QStringLiteral("QUANTIDADE"), quantidade(s.qCarga.toDouble(), m_cfg.MascaraqCom)},
                       {QStringLiteral("PERCURSO"), percurso.join(QStringLiteral(" > "))}},
                      {0.55, 0.15, 0.30});
}

double DACTeMontagem::carga(double y)
{
    // The CT-e OS has no cargo block; returning y unchanged lets desenhar keep carga in its chain
    // for both documents.
    if (os())
        return y;
    const TInfCarga &c = m_cte.infCTeNorm.infCarga;
    y = m_f.campos(y,
                   {{QStringLiteral("PRODUTO PREDOMINANTE"), c.proPred},
                    {QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"), c.xOutCat},
                    {QStringLiteral("VALOR TOTAL DA CARGA"), valor(c.vCarga)}},
                   {0.45, 0.35, 0.20});
    QList<std::pair<QString, QString>> quantidades;
    QList<double> partes;
    const int n = std::max<qsizetype>(c.infQ.Count(), 1);
    // The row has room for six measures; the seventh and later ones are not printed.
    for (int i = 0; i < c.infQ.Count() && i < 6; ++i) {
        const TInfQCollectionItem &q = c.infQ[i];
        quantidades.append({QStringLiteral("%1 / %2").arg(q.tpMed.toUpper(), dfe::UnidadeMedidaToSigla(q.cUnid)),
                            quantidade(q.qCarga.toDouble(), m_cfg.MascaraqCom)});
    }
    if (quantidades.isEmpty())
        quantidades.append({QStringLiteral("QUANTIDADE"), {}});
    // One equal width per column, matching the list above: eight measures give six columns of 1/6,
    // none gives a single blank column over the full width.
    for (int i = 0; i < quantidades.size(); ++i)
        partes << 1.0 / std::min(n, 6);
    return m_f.campos(y, quantidades, partes);
}

double DACTeMontagem::valores(double y)
{
    const TVPrest &v = m_cte.vPrest;
    y = m_f.titulo(y, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO"));
    QList<std::pair<QString, QString>> campos;
    QList<double> partes;
    // Four components at most, at 15% each. Later ones are not printed, yet the total is right
    // beside them as given in vTPrest, not summed from the columns shown.
    for (int i = 0; i < v.Comp.Count() && i < 4; ++i) {
        campos.append({v.Comp[i].xNome.toUpper(), valor(v.Comp[i].vComp)});
        partes << 0.15;
    }
    // The two totals share what the components leave: four of them leave 0.40, so 0.20 each;
    // without components each total takes half the row.
    const double livre = 1.0 - 0.15 * campos.size();
    campos.append({QStringLiteral("VALOR TOTAL DO SERVIÇO"), valor(v.vTPrest)});
    campos.append({QStringLiteral("VALOR A RECEBER"), valor(v.vRec)});
    partes << livre / 2 << livre / 2;
    return m_f.campos(y, campos, partes);
}

double DACTeMontagem::icms(double y)
{
    const TICMS &i = m_cte.imp.ICMS;
    // Each tax situation fills only the values its group has; the others keep their default and
    // still go into their column, so the row has the same six fields in every case.
    Currency bc, aliquota, valorICMS, reducao, st;
    switch (i.SituTrib) {
    case dfe::cst20:
        bc = i.ICMS20.vBC, aliquota = i.ICMS20.pICMS, valorICMS = i.ICMS20.vICMS, reducao = i.ICMS20.pRedBC;
        break;
    case dfe::cst60:
        // Here the tax was withheld earlier, so the amount goes to the ICMS ST column and the ICMS
        // amount and the reduction stay unset.
        bc = i.ICMS60.vBCSTRet, aliquota = i.ICMS60.pICMSSTRet, st = i.ICMS60.vICMSSTRet;
        break;
    case dfe::cst90:
        bc = i.ICMS90.vBC, aliquota = i.ICMS90.pICMS, valorICMS = i.ICMS90.vICMS, reducao = i.ICMS90.pRedBC;
        break;
    case dfe::cstICMSOutraUF:
        bc = i.ICMSOutraUF.vBCOutraUF, aliquota = i.ICMSOutraUF.pICMSOutraUF, valorICMS = i.ICMSOutraUF.vICMSOutraUF;
        reducao = i.ICMSOutraUF.pRedBCOutraUF;
        break;
    // Any situation without a case of its own reads the ICMS00 group, which has no base reduction.
    default:
        bc = i.ICMS00.vBC, aliquota = i.ICMS00.pICMS, valorICMS = i.ICMS00.vICMS;
    }
    y = m_f.titulo(y, QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"));
    return m_f.campos(y,
                      {{QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), dfe::CSTIcmsToDescricao(i.SituTrib)},
                       {QStringLiteral("BASE DE CÁLCULO"), valor(bc)},
                       {QStringLiteral("ALÍQ. ICMS"), valor(aliquota)},
                       {QStringLiteral("VALOR DO ICMS"), valor(valorICMS)},
                       {QStringLiteral("% RED. BC. CALC."), valor(reducao)},
                       {QStringLiteral("ICMS ST"), valor(st)}},
                      {0.32, 0.14, 0.12, 0.14, 0.14, 0.14});
}

// Joins the general remarks, the issuer's free fields as "name: text" and the tax authority's
// notes, in that order and with "; " between them; empty remarks and notes are skipped, so no
// stray separator appears.
QString DACTeMontagem::observacao() const
{
    QStringList partes;
    if (!m_cte.Compl.xObs.isEmpty())
        partes << m_cte.Compl.xObs;
    for (int i = 0; i < m_cte.Compl.ObsCont.Count(); ++i)
        partes << m_cte.Compl.ObsCont[i].xCampo + QStringLiteral(": ") + m_cte.Compl.ObsCont[i].xTexto;
    if (!m_cte.imp.infAdFisco.isEmpty())
        partes << m_cte.imp.infAdFisco;
    return partes.join(QStringLiteral("; "));
}

double DACTeMontagem::observacoes(double y)
{
    return m_f.bloco(y, QStringLiteral("OBSERVAÇÕES"), observacao(), kObs);
}

// Both variants draw one title and two rows, the height alturaAbaixoDaLista reserves without
// asking which document it is. A third row in either branch would need that sum changed.
double DACTeMontagem::modal(double y)
{
    if (os()) {
        const TRodoOS &r = m_cte.infCTeNorm.rodoOS;
        y = m_f.titulo(y, QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"));
        y = m_f.campos(y,
                       {{QStringLiteral("TERMO DE AUTORIZAÇÃO DE FRETAMENTO"), r.TAF},
                        {QStringLiteral("Nº DE REGISTRO ESTADUAL"), r.NroRegEstadual},
                        {QStringLiteral("PLACA DO VEÍCULO"), r.veic.placa},
                        {QStringLiteral("RENAVAM"), r.veic.RENAVAM},
                        {QStringLiteral("UF"), r.veic.UF}},
                       {0.28, 0.22, 0.18, 0.20, 0.12});
        return m_f.campos(y,
                          {{QStringLiteral("PROPRIETÁRIO DO VEÍCULO"), r.veic.prop.xNome},
                           {QStringLiteral("CNPJ/CPF"), formatarCNPJCPF(r.veic.prop.CNPJCPF)},
                           {QStringLiteral("DATA E HORA DA VIAGEM"), dataHora(r.infFretamento.dhViagem)}},
                          {0.5, 0.25, 0.25});
    }
    const TRodo &r = m_cte.infCTeNorm.rodo;
    y = m_f.titulo(y, QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"));
    y = m_f.campos(y,
                   {{QStringLiteral("RNTRC DA EMPRESA"), r.RNTRC},
                    {QStringLiteral("CIOT"), r.CIOT},
                    {QStringLiteral("DATA PREVISTA DE ENTREGA"), data(r.dPrev)},
                    {QString(), QStringLiteral("ESTE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE "
                                               "RODOVIÁRIO EM VIGOR")}},
                   {0.18, 0.18, 0.18, 0.46});
    // Vehicles and drivers are each joined into a single field, so their number does not change
    // the height of the block.
    QStringList veiculos;
    for (int i = 0; i < r.veic.Count(); ++i)
        veiculos << r.veic[i].placa + u'/' + r.veic[i].UF;
    QStringList motoristas;
    for (int i = 0; i < r.moto.Count(); ++i)
        motoristas << r.moto[i].xNome + QStringLiteral(" (") + formatarCNPJCPF(r.moto[i].CPF) + u')';
    return m_f.campos(y,
                      {{QStringLiteral("VEÍCULOS (PLACA/UF)"), veiculos.join(QStringLiteral(", "))},
                       {QStringLiteral("MOTORISTAS"), motoristas.join(QStringLiteral(", "))}},
                      {0.4, 0.6});
}

double DACTeMontagem::seguro(double y)
{
    if (os())
        return y;
    const TSegCollection &s = m_cte.infCTeNorm.seg;
    y = m_f.titulo(y, QStringLiteral("INFORMAÇÕES DO SEGURO DA CARGA"));
    // A blank row keeps the block's shape when there is no policy, and is the minimum of one row
    // counted in alturaAbaixoDaLista.
    if (s.Count() == 0)
        return m_f.campos(y, {{QStringLiteral("RESPONSÁVEL"), {}}, {QStringLiteral("NOME DA SEGURADORA"), {}},
                              {QStringLiteral("NÚMERO DA APÓLICE"), {}}, {QStringLiteral("NÚMERO DA AVERBAÇÃO"), {}}},
                          {0.2, 0.4, 0.2, 0.2});
    for (int i = 0; i < s.Count(); ++i)
        y = m_f.campos(y,
                       {{QStringLiteral("RESPONSÁVEL"), ResponsavelSeguroToDescricao(s[i].respSeg)},
                        {QStringLiteral("NOME DA SEGURADORA"), s[i].xSeg},
                        {QStringLiteral("NÚMERO DA APÓLICE"), s[i].nApol},
                        {QStringLiteral("NÚMERO DA AVERBAÇÃO"), s[i].nAver}},
                       {0.2, 0.4, 0.2, 0.2});
    return y;
}

// The conditions add up: a cancelled test document issued in contingency carries three marks.
// Called once per sheet with the top and bottom of the list area, before the rows are drawn.
void DACTeMontagem::marcas(double topo, double fundo)
{
    QList<std::pair<QString, QString>> textos;
    if (m_cte.ide.tpAmb == dfe::taHomologacao)
        textos.append({QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO")});
    // This kind of contingency depends on the EPEC event, so the second line tells whether it was
    // already received; any other emission type that is not normal gets the general wording.
    if (m_cte.ide.tpEmis == dfe::teDPEC)
        textos.append({QStringLiteral("DACTE EM CONTINGÊNCIA"),
                       m_cfg.EPECEnviado ? QStringLiteral("EPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL")
                                         : QStringLiteral("EPEC AINDA NÃO RECEBIDA")});
    else if (m_cte.ide.tpEmis != dfe::teNormal)
        textos.append({QStringLiteral("DACTE EM CONTINGÊNCIA"), QStringLiteral("IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS")});
    // Either source is enough: the setting given by the caller, or the status stored in the CT-e's
    // protocol.
    if (m_cfg.Cancelada || TDAZuCTe::cStatCancelado(m_cte.procCTe.cStat))
        textos.append({QStringLiteral("CT-e CANCELADO"), {}});
    m_f.marcas(textos, topo, fundo, QColor(185, 185, 185));
}

// One row per document, in the order NF-e, NF and others, or only the referenced documents in the
// CT-e OS. The three values follow the columns set in desenhar, and the row count drives its
// paging.
std::vector<LinhaDocumento> DACTeMontagem::documentos() const
{
    std::vector<LinhaDocumento> linhas;
    if (os()) {
        const TinfDocRefCollection &r = m_cte.infCTeNorm.infDocRef;
        // The key of the BP-e stands in the middle column when there is one, otherwise the
        // document's number, which then also appears in the last column.
        for (int i = 0; i < r.Count(); ++i)
            linhas.push_back({QStringLiteral("DOC. REF."), r[i].chBPe.isEmpty() ? r[i].nDoc : r[i].chBPe,
                              serieNumero(r[i].serie, r[i].nDoc)});
        return linhas;
    }
    const TInfDoc &d = m_cte.infCTeNorm.infDoc;
    for (int i = 0; i < d.infNFe.Count(); ++i) {
        // Series and number are cut out of the 44-digit key, at zero-based positions 22 to 24 and
        // 25 to 33, and keep their leading zeros: "001" and "000000123" give "001/000000123".
        const QString &chave = d.infNFe[i].chave;
        linhas.push_back({QStringLiteral("NF-e"), chave,
                          serieNumero(chave.mid(22, 3), chave.mid(25, 9))});
    }
    // These entries print the CT-e sender's document as issuer, so the rows of this group share
    // the same middle column.
    for (int i = 0; i < d.infNF.Count(); ++i)
        linhas.push_back({QStringLiteral("NF"), formatarCNPJCPF(m_cte.rem.CNPJCPF), serieNumero(d.infNF[i].serie, d.infNF[i].nDoc)});
    for (int i = 0; i < d.infOutros.Count(); ++i)
        linhas.push_back({QStringLiteral("OUTROS"), d.infOutros[i].descOutros, d.infOutros[i].nDoc});
    return linhas;
}

} // namespace docprint
