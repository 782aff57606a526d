/*
 * Builds the form on the first call to Made, gives it the handlers held in events at that moment,
 * and returns that same form on later calls.
 */
#include "DeferredForm.h"

Form& DeferredForm::Made() const
{
    if (form_ == nullptr) {
        form_.reset(new Form(design_, owner_));
        form_->events = events;
    }
    return *form_;
}
