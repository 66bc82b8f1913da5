// TfrmTransfComanda ("Transferir Mesa / Comanda"): moves the open sale of one table to another
// from the sale screen's tables page: the checks in their order, then the statuses, the items and
// the origin's cancel as one unit of work.
#pragma once

#include <QString>

namespace sale {

class TFrmPDV;

class TfrmTransfComanda {
public:
    explicit TfrmTransfComanda(TFrmPDV &pdv);

    // The two fields (digits only).
    QString edtOrigem, edtDestino;

    // A key the fields take: digits, Backspace and the editing keys; true when it is dropped.
    static bool recusaTecla(QChar tecla);
    // "F5 | Transferir": true when the transfer was made and the dialog closes; each refusal and
    // error is shown and leaves the dialog open.
    bool Transferir();

private:
    void transfere(int origem, int destino);
    TFrmPDV &m_pdv;
};

} // namespace sale
