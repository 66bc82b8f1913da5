// The DAMDFE's blocks.
#include "documents/print/DAMDFeMontagem.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/print/Formatos.h"

namespace docprint {

using namespace mdfe;

namespace {

// Draws one DAMDFE from top to bottom: each block takes a top in mm, draws through the shared
// sheet helper m_f and returns where the next block starts. The body of the first sheet is laid
// out before its heading, because the heading prints the sheet total and that depends on how much
// room the body leaves for the document list. The list is then split over the first sheet and as
// many continuation sheets as the pagination gives. Document and settings are read through
// references held since construction.
constexpr double kL = FolhasTransporte::kLinha;
// The height reserved for the heading: 36 mm for the issuer, key and QR boxes, 3.6 for the title
// and one row of fields. It has to equal what cabecalho() really advances, since the body is
// placed below this space before the heading is drawn.
constexpr double kCabecalho = 36 + 3.6 + FolhasTransporte::kLinha;
// The height in mm handed to the observations box whatever the length of its text, so long
// observations don't move the list.
constexpr double kObs = 12;

} // namespace

// Keeps references to the drawing, the document and the settings, so all three must outlive this
// object. The key is taken from the Id here, once, and reused on each sheet.
DAMDFeMontagem::DAMDFeMontagem(Desenho &d, const TMDFe &mdfe, const TDAZuMDFeDAMDFeClass &cfg, const TDAZuDFeReport &saida)
    : m_d(d), m_mdfe(mdfe), m_cfg(cfg), m_f(d, saida), m_chave(dfe::SomenteNumeros(mdfe.infMDFe.Id))
{
}

void DAMDFeMontagem::desenhar()
{
    // Without this flag no rows are collected and no list is drawn; the sheet ends after the
    // observations.
    const bool relacao = m_cfg.ImprimeDadosExtras & deRelacaoDFe;
    const std::vector<LinhaDocumento> linhas = relacao ? documentos() : std::vector<LinhaDocumento>{};
    const QList<ColunaDocumento> colunas{{QStringLiteral("TIPO"), 0.12},
                                         {QStringLiteral("CHAVE DE ACESSO"), 0.62},
                                         {QStringLiteral("MUNICÍPIO"), 0.26}};
    m_f.novaFolha();
    const double topo = m_f.topo();
    // Runs from the inside out: totals, vehicles, route, insurance, observations. Each receives
    // the top returned by the one before it, so changing the nesting changes the printed order.
    double y = observacoes(seguro(percurso(veiculos(totais(topo + kCabecalho)))));
    PaginacaoLista pag;
    pag.linhas = int(linhas.size());
    // What remains down to the base, less 3.6 for the list's title and 1 mm of clearance. More
    // vehicles, vouchers or insurance rows raise y and leave fewer list rows on this sheet.
    const double alturaLista = m_f.base() - y - 3.6 - 1;
    pag.primeira = relacao ? FolhasTransporte::cabemNaLista(alturaLista) : 0;
    // Continuation sheets carry just the heading and the list, so their height is measured from
    // under the heading and not from y.
    const double alturaOutras = m_f.base() - (topo + kCabecalho) - 3.6 - 1;
    // The lower bound of 2 keeps the capacity of a continuation sheet from reaching zero, whatever
    // height was computed.
    pag.porFolha = std::max(FolhasTransporte::cabemNaLista(alturaOutras), 2);
    const int folhas = pag.folhas();
    // Possible only now that the sheet count is known; it fills the space skipped by kCabecalho at
    // the top of the sheet.
    cabecalho(topo, 1, folhas);
    // The marks go over the document list, or the free foot of the sheet, leaving the fields readable.
    marcas(y, m_f.base());
    if (relacao) {
        y = m_f.titulo(y, QStringLiteral("RELAÇÃO DOS DOCUMENTOS FISCAIS ELETRÔNICOS"));
        auto [ini, fim] = pag.faixa(1);
        m_f.lista(y, alturaLista, colunas, linhas, ini, fim);
    }
    m_f.rodape();
    // Not entered when everything fits on one sheet. The top measured on the first sheet is
    // reused, and each pass takes its own range of the same vector of rows.
    for (int folha = 2; folha <= folhas; ++folha) {
        m_f.novaFolha();
        double yf = cabecalho(topo, folha, folhas);
        yf = m_f.titulo(yf, QStringLiteral("RELAÇÃO DOS DOCUMENTOS FISCAIS ELETRÔNICOS (CONTINUAÇÃO)"));
        auto [ini, fim] = pag.faixa(folha);
        marcas(yf, yf + alturaOutras);
        m_f.lista(yf, alturaOutras, colunas, linhas, ini, fim);
        m_f.rodape();
    }
}

// Draws three boxes side by side, 0.44, 0.44 and 0.12 of the width, then the title and one row of
// fields. Called once per sheet with that sheet's number; any change in its height must be carried
// over to kCabecalho.
double DAMDFeMontagem::cabecalho(double y, int folha, int folhas)
{
    const Temit &e = m_mdfe.Emit;
    const TenderEmit &en = e.enderEmit;
    // District and CEP are collected first and joined afterwards, so a missing one leaves no stray
    // dash. A zero CEP counts as missing.
    QStringList bairro;
    if (!en.xBairro.isEmpty())
        bairro << en.xBairro;
    if (en.CEP)
        bairro << QStringLiteral("CEP: ") + formatarCEP(en.CEP);
    QStringList linhas{logradouro(en.xLgr, en.nro, en.xCpl), bairro.join(QStringLiteral(" - ")), en.xMun + QStringLiteral(" - ") + en.UF,
                       QStringLiteral("CNPJ/CPF: %1   IE: %2").arg(formatarCNPJCPF(e.CNPJCPF), e.IE)};
    if (!en.fone.isEmpty())
        linhas << QStringLiteral("Fone: ") + formatarFone(en.fone);
    m_f.emitente(QRectF(m_f.x(0), y, m_f.largura() * 0.44, 36), e.xNome, linhas);
    // Stays empty while the document has no protocol number, so the date of receipt isn't printed
    // alone.
    QString protocolo;
    if (!m_mdfe.procMDFe.nProt.isEmpty())
        protocolo = m_mdfe.procMDFe.nProt + QStringLiteral(" - ") + dataHora(m_mdfe.procMDFe.dhRecbto);
    m_f.chave(QRectF(m_f.x(0.44), y, m_f.largura() * 0.44, 36), m_chave,
              QStringLiteral("Consulta de autenticidade no portal nacional do MDF-e https://dfe-portal.svrs.rs.gov.br/MDFE"),
              protocolo);
    m_f.qrCode(QRectF(m_f.x(0.88), y, m_f.largura() * 0.12, 36), m_mdfe.infMDFeSupl.qrCodMDFe);
    y = m_f.titulo(y + 36, QStringLiteral("DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"));
    const TIde &i = m_mdfe.Ide;
    // An empty model prints as 58, and modal code 1 prints as a word while other codes print as
    // they are. The eight width fractions add up to 1 and must match the fields in number and
    // order.
    return m_f.campos(y,
                      {{QStringLiteral("MODELO"), i.modelo.isEmpty() ? QStringLiteral("58") : i.modelo},
                       {QStringLiteral("SÉRIE"), serieDocumento(i.serie)},
                       {QStringLiteral("NÚMERO"), numeroDocumento(i.nMDF)},
                       {QStringLiteral("FOLHA"), QStringLiteral("Folha %1/%2").arg(folha).arg(folhas)},
                       {QStringLiteral("DATA E HORA DE EMISSÃO"), dataHora(i.dhEmi)},
                       {QStringLiteral("UF CARREG."), i.UFIni},
                       {QStringLiteral("UF DESCARREG."), i.UFFim},
                       {QStringLiteral("MODAL"), ModalMDFeToStr(i.modal) == QStringLiteral("1") ? QStringLiteral("RODOVIÁRIO")
                                                                                                : ModalMDFeToStr(i.modal)}},
                      {0.08, 0.08, 0.14, 0.12, 0.22, 0.11, 0.12, 0.13});
}

double DAMDFeMontagem::totais(double y)
{
    const Ttot &t = m_mdfe.tot;
    y = m_f.titulo(y, QStringLiteral("MODAL RODOVIÁRIO DE CARGA"));
    QList<std::pair<QString, QString>> campos{
        {QStringLiteral("QTD. CT-e"), QString::number(t.qCTe)},
        {QStringLiteral("QTD. NF-e"), QString::number(t.qNFe)},
        {QStringLiteral("QTD. MDF-e"), QString::number(t.qMDFe)},
        {QStringLiteral("PESO TOTAL (%1)").arg(dfe::UnidadeMedidaToSigla(t.cUnid)),
         quantidade(t.qCarga.toDouble(), m_cfg.MascaraqCom)}};
    QList<double> partes{0.15, 0.15, 0.15, 0.25};
    // The fractions fill the row either way: 3 x 0.15 + 0.25 + 0.30 = 1 with the total value, and
    // 3 x 0.15 + 0.55 = 1 when the weight field takes over its space.
    if (m_cfg.ImprimeDadosExtras & deValorTotal) {
        campos.append({QStringLiteral("VALOR TOTAL DA CARGA"), valor(t.vCarga)});
        partes << 0.30;
    } else {
        partes.last() = 0.55;
    }
    return m_f.campos(y, campos, partes);
}

// Pairs vehicles and drivers row by row by position alone; sharing a row doesn't mean that the
// driver belongs to that vehicle.
double DAMDFeMontagem::veiculos(double y)
{
    const Trodo &r = m_mdfe.rodo;
    // The RNTRC inside infANTT goes before the one directly under the road modal. The result is
    // the fallback for a vehicle whose owner has no RNTRC of its own.
    const QString rntrc = r.infANTT.RNTRC.isEmpty() ? r.RNTRC : r.infANTT.RNTRC;
    QList<QStringList> veiculos{{r.veicTracao.placa, r.veicTracao.prop.RNTRC.isEmpty() ? rntrc : r.veicTracao.prop.RNTRC,
                                 r.veicTracao.UF}};
    for (int i = 0; i < r.veicReboque.Count(); ++i)
        veiculos.append({r.veicReboque[i].placa, r.veicReboque[i].prop.RNTRC.isEmpty() ? rntrc : r.veicReboque[i].prop.RNTRC,
                         r.veicReboque[i].UF});
    const TcondutorCollection &c = r.veicTracao.condutor;
    y = m_f.titulo(y, QStringLiteral("VEÍCULOS E CONDUTORES"));
    // The longer list decides the number of rows. One tractor, one trailer and three drivers give
    // three rows, the third with blank vehicle fields. The tractor is in the list from the start,
    // so there is at least one row.
    const int n = int(std::max<qsizetype>(veiculos.size(), c.Count()));
    for (int i = 0; i < n; ++i) {
        // value() yields an empty list past the last vehicle, and then empty strings for its
        // fields, where indexing would go out of range.
        const QStringList v = veiculos.value(i);
        y = m_f.campos(y,
                       {{QStringLiteral("PLACA"), v.value(0)},
                        {QStringLiteral("RNTRC"), v.value(1)},
                        {QStringLiteral("UF"), v.value(2)},
                        {QStringLiteral("CPF DO CONDUTOR"), i < c.Count() ? formatarCNPJCPF(c[i].CPF) : QString()},
                        {QStringLiteral("NOME DO CONDUTOR"), i < c.Count() ? c[i].xNome : QString()}},
                       {0.14, 0.14, 0.07, 0.2, 0.45});
    }
    // The toll vouchers, when the trip has them.
    const TdispCollection &disp = r.infANTT.valePed.disp.Count() ? r.infANTT.valePed.disp : r.valePed.disp;
    // One row per voucher, all from a single source: the infANTT list if it has entries, otherwise
    // the older position's list, never both.
    for (int i = 0; i < disp.Count(); ++i)
        y = m_f.campos(y,
                       {{QStringLiteral("VALE-PEDÁGIO: CNPJ DA FORNECEDORA"), formatarCNPJCPF(disp[i].CNPJForn)},
                        {QStringLiteral("CNPJ/CPF DO RESPONSÁVEL"), formatarCNPJCPF(disp[i].CNPJPg)},
                        {QStringLiteral("Nº DO COMPROVANTE"), disp[i].nCompra},
                        {QStringLiteral("VALOR"), valor(disp[i].vValePed)}},
                       {0.3, 0.3, 0.25, 0.15});
    return y;
}

double DAMDFeMontagem::percurso(double y)
{
    const TIde &i = m_mdfe.Ide;
    // Start, intermediate and end states in travel order: SP, then MG, then BA prints "SP > MG >
    // BA". Equal ends are not merged, so a trip within one state prints "SP > SP".
    QStringList rota{i.UFIni};
    for (int k = 0; k < i.infPercurso.Count(); ++k)
        rota << i.infPercurso[k].UFPer;
    rota << i.UFFim;
    QStringList carregamento;
    for (int k = 0; k < i.infMunCarrega.Count(); ++k)
        carregamento << i.infMunCarrega[k].xMunCarrega;
    QStringList descarregamento;
    for (int k = 0; k < m_mdfe.infDoc.infMunDescarga.Count(); ++k)
        descarregamento << m_mdfe.infDoc.infMunDescarga[k].xMunDescarga;
    y = m_f.titulo(y, QStringLiteral("PERCURSO"));
    y = m_f.campos(y,
                   {{QStringLiteral("UFs DO PERCURSO"), rota.join(QStringLiteral(" > "))},
                    {QStringLiteral("INÍCIO DA VIAGEM"), dataHora(i.dhIniViagem)}},
                   {0.7, 0.3});
    // This row is 3 mm taller than a normal one, to give the joined municipality names more room.
    return m_f.campos(y,
                      {{QStringLiteral("MUNICÍPIOS DE CARREGAMENTO"), carregamento.join(QStringLiteral(", "))},
                       {QStringLiteral("MUNICÍPIOS DE DESCARREGAMENTO"), descarregamento.join(QStringLiteral(", "))}},
                      {0.5, 0.5}, kL + 3);
}

double DAMDFeMontagem::seguro(double y)
{
    const TSegCollection &s = m_mdfe.seg;
    // With no insurance the top comes back unchanged, so neither a title nor a gap is left.
    if (s.Count() == 0)
        return y;
    y = m_f.titulo(y, QStringLiteral("INFORMAÇÕES DE SEGURO"));
    for (int i = 0; i < s.Count(); ++i) {
        QStringList averbacoes;
        for (int k = 0; k < s[i].aver.Count(); ++k)
            averbacoes << s[i].aver[k].nAver;
        y = m_f.campos(y,
                       {{QStringLiteral("RESPONSÁVEL"), RspSegMDFeToDescricao(s[i].respSeg)},
                        {QStringLiteral("SEGURADORA"), s[i].xSeg},
                        {QStringLiteral("CNPJ DA SEGURADORA"), formatarCNPJCPF(s[i].CNPJ)},
                        {QStringLiteral("APÓLICE"), s[i].nApol},
                        {QStringLiteral("AVERBAÇÕES"), averbacoes.join(QStringLiteral(", "))}},
                       {0.16, 0.26, 0.18, 0.15, 0.25});
    }
    return y;
}

// Puts the taxpayer's text before the tax authority's, with "; " between them when both exist. The
// box is requested even when both are empty.
double DAMDFeMontagem::observacoes(double y)
{
    QStringList partes;
    if (!m_mdfe.infAdic.infCpl.isEmpty())
        partes << m_mdfe.infAdic.infCpl;
    if (!m_mdfe.infAdic.infAdFisco.isEmpty())
        partes << m_mdfe.infAdic.infAdFisco;
    return m_f.bloco(y, QStringLiteral("OBSERVAÇÕES"), partes.join(QStringLiteral("; ")), kObs);
}

void DAMDFeMontagem::marcas(double topo, double fundo)
{
    // The tests are independent, so several marks can appear together, for example test
    // environment plus contingency.
    QList<std::pair<QString, QString>> textos;
    if (m_mdfe.Ide.tpAmb == dfe::taHomologacao)
        textos.append({QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO")});
    if (m_mdfe.Ide.tpEmis != dfe::teNormal)
        textos.append({QStringLiteral("DAMDFE EM CONTINGÊNCIA"), QStringLiteral("IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS")});
    const int situacao = m_mdfe.procMDFe.cStat;
    // Either the caller's setting or the status in the protocol is enough to show the mark; the
    // same holds for the closed mark below.
    if (m_cfg.Cancelada || situacao == 101)
        textos.append({QStringLiteral("MDF-e CANCELADO"), {}});
    if (m_cfg.Encerrado || situacao == 132)
        textos.append({QStringLiteral("MDF-e ENCERRADO"), {}});
    m_f.marcas(textos, topo, fundo, QColor(185, 185, 185));
}

// Flattens the municipalities into rows, each repeating its municipality's name. Within one
// municipality come CT-e, NF-e, then MDF-e. The pagination cuts this vector by index, so the order
// here is the printed order across sheets.
std::vector<LinhaDocumento> DAMDFeMontagem::documentos() const
{
    std::vector<LinhaDocumento> linhas;
    const TinfMunDescargaCollection &mun = m_mdfe.infDoc.infMunDescarga;
    for (int i = 0; i < mun.Count(); ++i) {
        const TinfMunDescargaCollectionItem &m = mun[i];
        for (int k = 0; k < m.infCTe.Count(); ++k)
            linhas.push_back({QStringLiteral("CT-e"), m.infCTe[k].chCTe, m.xMunDescarga});
        for (int k = 0; k < m.infNFe.Count(); ++k)
            linhas.push_back({QStringLiteral("NF-e"), m.infNFe[k].chNFe, m.xMunDescarga});
        for (int k = 0; k < m.infMDFeTransp.Count(); ++k)
            linhas.push_back({QStringLiteral("MDF-e"), m.infMDFeTransp[k].chMDFe, m.xMunDescarga});
    }
    return linhas;
}

} // namespace docprint
