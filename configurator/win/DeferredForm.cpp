/*
 * Builds the form on first use, then connects the stored events.
 */
#include "configurator/win/DeferredForm.h"

Form& DeferredForm::Made() const
{
    if (form_ == nullptr) {
        form_.reset(new Form(design_, owner_));
        form_->Connect(events_);
    }
    return *form_;
}
