// PreencheCTeOS: the stored CT-e OS (its CTE_MASTER row, service taker, carrier, company and
// parameters, the company's technical responsible) turned into one CT-e OS of the component's
// list, ready to be signed, validated and sent.
#pragma once

#include "documents/cte/component/Conhecimentos.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace core {
class TDados;
}

namespace transport {

// The ICMS group of a CT-e OS: the simplified one for a Simples Nacional issuer (CRT 1), else CST
// 90 when the service starts in the issuer's own state and the other-state group when it starts
// elsewhere; all amounts zero, as the desk keys none.
dfe::TpcnCSTIcms SituacaoICMSCTeOS(const QVariant &crt, const QString &ufEmitente, const QString &ufInicio);
// The insurance responsible the layout takes for a CT-e OS: RESPSEG 4 the issuer, anything else
// the service taker (the only two it knows).
cte::TpcteRspSeg ResponsavelSeguroCTeOS(const QVariant &respSeg);
// TIPOSERVICO 0 to 7 as the service type; none for any other value (the model's default stays).
std::optional<cte::TpcteTipoServico> TipoServicoCTeOS(const QVariant &tipoServico);
// The text of infAdFisco for the approximate taxes: "...é de R$1.234,50 Fonte: IBPT".
QString TextoTributosCTeOS(const base::Currency &vTotTrib);
// The check of the charter: empty when the row holds a 12-digit TAF or a 25-digit state
// registration, else the message that asks for one.
QString ConfereFretamento(const QString &taf, const QString &registroEstadual);

// Appends one CT-e OS (model 67, layout 4.00) to `lista` and fills it from CTE_MASTER row
// `codigo`. What the authority would refuse for sure is refused first with a message, leaving the
// list as it was: a row of another company, no charter, a postal code that is not a number.
void PreencheCTeOS(core::TDados &dados, int codigo, cte::TConhecimentos &lista);

} // namespace transport
