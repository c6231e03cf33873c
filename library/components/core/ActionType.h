#pragma once
// The data actions of the data buttons. UI-free, so that theme rules can name them too.

namespace n47 {

enum TxActionType {
    atUserOnClick,
    atSave,
    atCancel,
    atAdd,
    atEdit,
    atDelete,
    atCloseForm,
    atFirst,
    atPrior,
    atNext,
    atLast,
    atRefresh,
    atApplyUpdates
};

} // namespace n47
