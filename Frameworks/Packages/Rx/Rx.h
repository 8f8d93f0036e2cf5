#pragma once

// Reactive sequences and relays: everything in one include.
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/Packages/Rx/CompositeDisposable.h"
#include "Frameworks/Packages/Rx/Disposable.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/Packages/Rx/PublishSubject.h"
#include "Frameworks/Packages/Rx/ReplaySubject.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Frameworks/Packages/Rx/Unit.h"
