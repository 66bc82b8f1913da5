// The software-house settings' logic (TfrmRespTecnico): the system's titles, the training link and
// the supporting software house's identity on the single CONFIG row.
#pragma once

#include <QString>

namespace db {
class Query;
}

namespace core {

class TDados;

class TfrmRespTecnico {
public:
    explicit TfrmRespTecnico(TDados &dados) : m_dados(dados) {}

    // The shared CONFIG row (TDados::qryParametro); every post is committed at once.
    db::Query &config() const;
    // Showing: the row opened if it is not and put in edit.
    void FormShow();
    // "F5 | Gravar": the checks in order; on the first failure its error box is shown and the
    // column whose control takes the focus is returned. Empty when the row was posted (the screen
    // then closes).
    QString btnGravarClick();
    // "Esc | Cancelar": every change since showing discarded.
    void btnCancelarClick();
    // Esc: true (and the changes discarded) when the user confirms leaving.
    bool sair();
    // The "CNPJ" edit takes only the digits 0 to 9; Tab, Enter and Esc keep their roles.
    static bool cnpjAceita(QChar c);

private:
    QString texto(const char *coluna) const;
    TDados &m_dados;
};

} // namespace core
