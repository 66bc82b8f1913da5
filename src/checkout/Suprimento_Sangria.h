// TFrmSuprimento_Sangria: a withdrawal ("SANGRIA") or a supply ("SUPRIMENTO") of the open cash
// register, stored as a movement of its batch with its mirror row in the cash book, and its
// signed slip (Suprimento.txt) printed on the receipt printer.
#pragma once

#include "platform/base/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace core {
class TDados;
}

namespace checkout {

class TFrmSuprimento_Sangria {
public:
    explicit TFrmSuprimento_Sangria(core::TDados &dados);

    // "1" withdrawal, "2" supply; set by the caller before FormShow.
    QString vTipo = QStringLiteral("1");
    bool sangria() const { return vTipo != QLatin1String("2"); }

    // Destinations of a withdrawal ("Destino do Lançamento").
    enum Destino { CaixaGeral = 0, Retirada = 1 };
    static QStringList destinos();

    // Shown by the window after FormShow.
    QString Caption;
    bool cbTipoVisivel = true;
    QString DBEditEh2;          // "Histórico" (upper case)
    base::Currency DBEditEh1;   // "Valor"
    QVariant DBLookupCombobox1; // "Tipo de Contas": PLANO.CODIGO, null when none
    int cbTipo = CaixaGeral;

    // The account plans (CODIGO, DESCRICAO) by description.
    db::Query qryPlano;

    void FormCreate();
    void FormShow();
    // F10: validates, stores the movement and its cash-book row, offers the slip. True when the
    // dialog closes.
    bool btnGravarClick();

    // The register's cash for a user's batch: its movements' entries and exits, the instalments
    // received at it and the cash its finished sales took in (paid minus change).
    static base::Currency SaldoCaixa(core::TDados &dados, int usuario, int lote);
    // The slip's lines for a stored movement (Suprimento.txt).
    QStringList ComprovanteLinhas(const QDate &data, const base::Currency &entrada, const base::Currency &saida,
                                  const QString &historico);
    // Writes the slip's file next to the program and prints it; printing errors are ignored.
    void ImprimeComprovante(const QDate &data, const base::Currency &entrada, const base::Currency &saida,
                            const QString &historico);

private:
    core::TDados &m_dados;
};

} // namespace checkout
