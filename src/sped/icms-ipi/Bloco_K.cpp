// Block K: production and stock registers, their layout gates and their data checks. The checks
// report through OnError like every other field check and the register is written all the
// same: a questionable date must not cost the whole file.
#include "sped/icms-ipi/Bloco_K.h"

#include "sped/icms-ipi/Bloco_0.h"

namespace spedfiscal {

namespace {

// Writes the production and stock records of each K100 period and checks their dates, documents
// and quantities against that period. The New methods build the tree under the last K100;
// WriteRegistros then writes each period and leaves its contents to writeK100, which uses
// writeItens for joint production. Two answers steer the lines: decimais gives the precision of
// most quantities and reduzido tells whether detail registers are dropped. Both depend on block 0,
// so its version and the K010 layout type must be set before writing.
const QString kForaK100 =
    QStringLiteral("A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100");

// Both ends count as inside: for a period of 1 to 31 January, the 1st and the 31st pass and 1
// February does not. An unset date sorts before every real one, so it falls outside a dated
// period.
bool dentro(const QDate &d, const TRegistroK100 &p)
{
    return !(d < p.DT_INI || d > p.DT_FIN);
}

// The text is built on every call of writeItens' check, whether or not the check fails.
QString quantidadePositiva(const QString &reg)
{
    return QStringLiteral("Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro ")
        + reg;
}

} // namespace

TBloco_K::TBloco_K() : TBlocoFiscal(QStringLiteral("K"))
{
    AlocaRegistros();
}

// Frees all periods and puts K010 back to its default, the simplified type, so a layout type
// chosen earlier must be set again.
void TBloco_K::AlocaRegistros()
{
    m_k001 = std::make_unique<TRegistroK001>();
    m_k990 = {};
}

// Lists the types in the order writeK100 and WriteRegistros first write them, parents before
// children.
QStringList TBloco_K::OrdemRegistros() const
{
    return {"K010", "K100", "K200", "K210", "K215", "K220", "K230", "K235", "K250", "K255", "K260",
            "K265", "K270", "K275", "K280", "K290", "K291", "K292", "K300", "K301", "K302"};
}

TRegistroK100 *TBloco_K::ultimoK100(const char *filho)
{
    return UltimoPai<base::Error>(m_k001->RegistroK100, filho, "K100");
}

// The whole path is checked: without a K100 the message names the missing parent as well.
template <class T>
T *TBloco_K::ultimo(TRegistroList<T> TRegistroK100::*lista, const char *filho, const char *pai)
{
    // The message names pai here too, although the K100 is what is absent at this step.
    TRegistroK100 *periodo = UltimoPai<base::Error>(m_k001->RegistroK100, filho,
                                                    QString::fromLatin1(pai));
    // The member pointer picks the list inside the last K100. A parent from an earlier period is
    // not found: after a new K100, a K215 needs a new K210 first.
    return UltimoPai<base::Error>(periodo->*lista, filho, pai);
}

// The nine methods from here on are defined in this file because the template ultimo they
// instantiate is defined here and not in the header.
TRegistroK215 *TBloco_K::RegistroK215New() { return ultimo(&TRegistroK100::RegistroK210, "K215", "K210")->RegistroK215.New(); }
TRegistroK235 *TBloco_K::RegistroK235New() { return ultimo(&TRegistroK100::RegistroK230, "K235", "K230")->RegistroK235.New(); }
TRegistroK255 *TBloco_K::RegistroK255New() { return ultimo(&TRegistroK100::RegistroK250, "K255", "K250")->RegistroK255.New(); }
TRegistroK265 *TBloco_K::RegistroK265New() { return ultimo(&TRegistroK100::RegistroK260, "K265", "K260")->RegistroK265.New(); }
TRegistroK275 *TBloco_K::RegistroK275New() { return ultimo(&TRegistroK100::RegistroK270, "K275", "K270")->RegistroK275.New(); }
TRegistroK291 *TBloco_K::RegistroK291New() { return ultimo(&TRegistroK100::RegistroK290, "K291", "K290")->RegistroK291.New(); }
// K291 and K292 are the same type, so the compiler would accept the wrong list; the member named
// after the arrow decides whether the item is produced or consumed.
TRegistroK292 *TBloco_K::RegistroK292New() { return ultimo(&TRegistroK100::RegistroK290, "K292", "K290")->RegistroK292.New(); }
TRegistroK301 *TBloco_K::RegistroK301New() { return ultimo(&TRegistroK100::RegistroK300, "K301", "K300")->RegistroK301.New(); }
TRegistroK302 *TBloco_K::RegistroK302New() { return ultimo(&TRegistroK100::RegistroK300, "K302", "K300")->RegistroK302.New(); }

// The condition covers both tests, so without block 0 the answer is 3. Layout 112 and later give
// 6.
int TBloco_K::decimais() const
{
    return Bloco_0() && Bloco_0()->Registro0000().COD_VER >= vlVersao112 ? 6 : 3;
}

// Anything but itlCompleto counts as reduced from layout 117 on, including the default of K010.
// Below 117, or without block 0, the full set is written whatever K010 says.
bool TBloco_K::reduzido() const
{
    return Bloco_0() && Bloco_0()->Registro0000().COD_VER >= vlVersao117
        && m_k001->RegistroK010.IND_TIPO_LEIAUTE != itlCompleto;
}

void TBloco_K::WriteRegistros()
{
    // K010 appears from layout 116, one version before it starts to drop registers in reduzido.
    if (Bloco_0() && Bloco_0()->Registro0000().COD_VER >= vlVersao116)
        Add(Reg("K010") + LFill(int(m_k001->RegistroK010.IND_TIPO_LEIAUTE)));
    // The period of register 0000 takes precedence; the block's own dates serve when there is no
    // block 0.
    const QDate inicio = Bloco_0() ? Bloco_0()->Registro0000().DT_INI : DT_INI();
    const QDate fim = Bloco_0() ? Bloco_0()->Registro0000().DT_FIN : DT_FIN();
    for (const auto &p : m_k001->RegistroK100) {
        // Each end of the K100 is held to the file's period, limits included. For a file of
        // January, a K100 ending on 1 February is reported and still written.
        Check(!(p->DT_INI < inicio || p->DT_INI > fim), QStringLiteral("A data inicial está fora do periodo do EFD!"));
        Check(!(p->DT_FIN < inicio || p->DT_FIN > fim), QStringLiteral("A data final está fora do periodo do EFD!"));
        Add(Reg("K100") + LFill(p->DT_INI) + LFill(p->DT_FIN));
        writeK100(*p);
    }
}

void TBloco_K::writeK100(const TRegistroK100 &periodo)
{
    const int q = decimais();
    // When reduced, K210 and K260 go out with their children, and K235, K255, K275, K292 and K302
    // are dropped from parents that stay. Records held for them are skipped along with their
    // checks.
    const bool r = reduzido();
    for (const auto &k : periodo.RegistroK200) {
        Check(k->DT_EST == periodo.DT_FIN,
              QStringLiteral("A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do "
                             "Registro K100"));
        // Stock marked with any value but estPropInformantePoder needs a participant; a COD_PART
        // of blanks counts as empty.
        Check(k->IND_EST == estPropInformantePoder || !k->COD_PART.trimmed().isEmpty(),
              QStringLiteral("O campo COD_PART será obrigatório conforme informação do campo IND_EST"));
        // Three decimals in every layout, unlike the quantities that use q.
        Add(Reg("K200") + LFill(k->DT_EST) + LFill(k->COD_ITEM) + DFill(k->QTD, 3) + LFill(int(k->IND_EST))
            + LFill(k->COD_PART));
    }
    if (!r)
        for (const auto &k : periodo.RegistroK210) {
            // The three flags tell which parts of the order were given. With none of them the date
            // and document checks below all pass.
            const bool ini = k->DT_INI_OS.isValid(), fin = k->DT_FIN_OS.isValid(), doc = !k->COD_DOC_OS.isEmpty();
            Check(ini || !(doc || fin), QStringLiteral("O campo DT_INI_OS será obrigatório quando informado o campo "
                                                       "COD_DOC_OS ou DT_FIN_OS"));
            // A lone end date is not reported here, as the check above already reports it for its
            // absent start.
            Check(doc || !ini,
                  QStringLiteral("O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."));
            Check(!(doc && ini && k->DT_INI_OS > periodo.DT_FIN),
                  QStringLiteral("O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100."));
            // An order still open has no end date: only an end date given is held to the period.
            Check(!(doc && fin && !dentro(k->DT_FIN_OS, periodo)),
                  QStringLiteral("O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100"));
            // Equal dates pass; a start on 10 January with an end on 5 January is reported.
            Check(!(ini && fin && k->DT_FIN_OS < k->DT_INI_OS),
                  QStringLiteral("O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS"));
            Add(Reg("K210") + LFill(k->DT_INI_OS) + LFill(k->DT_FIN_OS) + LFill(k->COD_DOC_OS)
                + LFill(k->COD_ITEM_ORI) + DFill(k->QTD_ORI, q));
            for (const auto &d : k->RegistroK215)
                Add(Reg("K215") + LFill(d->COD_ITEM_DES) + DFill(d->QTD_DES, q));
        }
    // This column depends on the start date of the block, not on the layout version: a period from
    // 1 January 2018 has it, one from 31 December 2017 does not.
    const bool destino = DT_INI().isValid() && DT_INI() >= QDate(2018, 1, 1);
    for (const auto &k : periodo.RegistroK220) {
        Check(dentro(k->DT_MOV, periodo), kForaK100);
        QString linha = Reg("K220") + LFill(k->DT_MOV) + LFill(k->COD_ITEM_ORI) + LFill(k->COD_ITEM_DEST)
            + DFill(k->QTD, q);
        if (destino)
            linha += DFill(k->QTD_DEST, q);
        Add(linha);
    }
    for (const auto &k : periodo.RegistroK230) {
        // Same three flags as for K210, but here either date alone is enough to demand the
        // document.
        const bool ini = k->DT_INI_OP.isValid(), fin = k->DT_FIN_OP.isValid(), doc = !k->COD_DOC_OP.isEmpty();
        Check(ini || !(doc || fin), QStringLiteral("O campo DT_INI_OP será obrigatório conforme informação do campo "
                                                   "COD_DOC_OP ou DT_FIN_OP"));
        Check(doc || !(ini || fin), QStringLiteral("O campo COD_DOC_OP será obrigatório conforme informação do campo "
                                                   "DT_INI_OP ou DT_FIN_OP"));
        Add(Reg("K230") + LFill(k->DT_INI_OP) + LFill(k->DT_FIN_OP) + LFill(k->COD_DOC_OP) + LFill(k->COD_ITEM)
            + DFill(k->QTD_ENC, q));
        // The order line has already been added, so the reduced layout loses the consumed items
        // and keeps the order.
        if (r)
            continue;
        for (const auto &c : k->RegistroK235) {
            // Leaving on the day production starts is accepted. With no start date the comparison
            // cannot fail, since nothing sorts before an unset date.
            Check(!(c->DT_SAIDA < k->DT_INI_OP),
                  QStringLiteral("A data de saída deve ser igual ou posterior ao início da produção, informado em "
                                 "DT_INI_OP do Registro K230"));
            Add(Reg("K235") + LFill(c->DT_SAIDA) + LFill(c->COD_ITEM) + DFill(c->QTD, q) + LFill(c->COD_INS_SUBST));
        }
    }
    for (const auto &k : periodo.RegistroK250) {
        Check(dentro(k->DT_PROD, periodo), kForaK100);
        Add(Reg("K250") + LFill(k->DT_PROD) + LFill(k->COD_ITEM) + DFill(k->QTD, q));
        // As in K230, the production line stays and its consumed items go.
        if (r)
            continue;
        for (const auto &c : k->RegistroK255)
            Add(Reg("K255") + LFill(c->DT_CONS) + LFill(c->COD_ITEM) + DFill(c->QTD, q) + LFill(c->COD_INS_SUBST));
    }
    if (!r)
        for (const auto &k : periodo.RegistroK260) {
            // Just the upper limit is tested, so an item that left in an earlier period passes.
            Check(!(k->DT_SAIDA > periodo.DT_FIN),
                  QStringLiteral("A data de saída deve ser menor ou igual a DT_FIN do Registro K100"));
            Add(Reg("K260") + LFill(k->COD_OP_OS) + LFill(k->COD_ITEM) + LFill(k->DT_SAIDA) + DFill(k->QTD_SAIDA, q)
                + LFill(k->DT_RET) + DFill(k->QTD_RET, q));
            for (const auto &c : k->RegistroK265)
                Add(Reg("K265") + LFill(c->COD_ITEM) + DFill(c->QTD_CONS, q) + DFill(c->QTD_RET, q));
        }
    for (const auto &k : periodo.RegistroK270) {
        Add(Reg("K270") + LFill(k->DT_INI_AP) + LFill(k->DT_FIN_AP) + LFill(k->COD_OP_OS) + LFill(k->COD_ITEM)
            + DFill(k->QTD_COR_POS, q, true) + DFill(k->QTD_COR_NEG, q, true) + LFill(k->ORIGEM));
        // The correction of the parent stays in the reduced layout; those of its inputs do not.
        if (r)
            continue;
        for (const auto &c : k->RegistroK275)
            Add(Reg("K275") + LFill(c->COD_ITEM) + DFill(c->QTD_COR_POS, q, true) + DFill(c->QTD_COR_NEG, q, true)
                + LFill(c->COD_INS_SUBST));
    }
    for (const auto &k : periodo.RegistroK280) {
        // Strictly before the period: for a K100 starting on 1 February, 31 January passes and 1
        // February is reported.
        Check(k->DT_EST < periodo.DT_INI,
              QStringLiteral("A data do estoque que está sendo corrigido deve ser anterior à data informada no campo "
                             "DT_INI do Registro K100"));
        // Three decimals whatever the layout, the same as the K200 positions.
        Add(Reg("K280") + LFill(k->DT_EST) + LFill(k->COD_ITEM) + DFill(k->QTD_COR_POS, 3, true)
            + DFill(k->QTD_COR_NEG, 3, true) + LFill(int(k->IND_EST)) + LFill(k->COD_PART));
    }
    for (const auto &k : periodo.RegistroK290) {
        // Same rule as in K230: either date demands the document, and the document or an end date
        // demands the start.
        const bool ini = k->DT_INI_OP.isValid(), fin = k->DT_FIN_OP.isValid(), doc = !k->COD_DOC_OP.isEmpty();
        Check(ini || !(doc || fin), QStringLiteral("O campo DT_INI_OP será obrigatório conforme informação do campo "
                                                   "COD_DOC_OP ou DT_FIN_OP"));
        Check(doc || !(ini || fin), QStringLiteral("O campo COD_DOC_OP será obrigatório conforme informação do campo "
                                                   "DT_INI_OP ou DT_FIN_OP"));
        Add(Reg("K290") + LFill(k->DT_INI_OP) + LFill(k->DT_FIN_OP) + LFill(k->COD_DOC_OP));
        // The code is passed along because the shared item type cannot tell K291 from K292.
        writeItens(QStringLiteral("K291"), k->RegistroK291);
        if (!r)
            writeItens(QStringLiteral("K292"), k->RegistroK292);
    }
    for (const auto &k : periodo.RegistroK300) {
        Check(dentro(k->DT_PROD, periodo), kForaK100);
        Add(Reg("K300") + LFill(k->DT_PROD));
        writeItens(QStringLiteral("K301"), k->RegistroK301);
        // Consumed items are left out when reduced, as with K292; the produced ones above are
        // written in both cases.
        if (!r)
            writeItens(QStringLiteral("K302"), k->RegistroK302);
    }
}

// Serves K291, K292, K301 and K302, which are aliases of one type, so their lists all fit this
// parameter.
void TBloco_K::writeItens(const QString &reg, const TRegistroList<TRegistroK291> &itens)
{
    for (const auto &i : itens) {
        // Zero is reported as well as negative values, and the item is written regardless.
        Check(i->QTD > 0, quantidadePositiva(reg));
        Add(Reg(reg) + LFill(i->COD_ITEM) + DFill(i->QTD, decimais()));
    }
}

} // namespace spedfiscal
